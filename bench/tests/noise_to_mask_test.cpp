// The noise-to-mask ratio on changes a listener does not hear (a delay, a
// small level change, an all-pass filter) and on ones he does (noise in a
// pause, hiss above the speech band, plain 8-bit rounding).
#include "noise_to_mask.h"

#include <gtest/gtest.h>

#include <functional>

#include "delay_finder.h"
#include "eight_bit.h"
#include "resampler.h"
#include "sample_rates.h"
#include "test_signals.h"

namespace bench {
namespace {

using testing_signals::Noise;

// A voiced-speech stand-in at 8000 Hz: 0.6 s of a 140 Hz harmonic series
// falling 6 dB per octave to 3.5 kHz, a 0.6 s pause holding faint noise
// (far below half an 8-bit step and below the threshold in quiet), and
// 0.6 s of a 210 Hz series.
std::vector<double> SpeechAndPause() {
  const std::size_t part = 4800;
  std::vector<double> signal;
  for (double f0 : {140.0, 0.0, 210.0}) {
    std::vector<double> piece(part, 0.0);
    if (f0 == 0.0) {
      piece = Noise(part, 1.0);
    } else {
      for (int h = 1; h * f0 < 3500.0; ++h) {
        const auto harmonic = testing_signals::Sine(kSpeechRate, h * f0, 6000.0 / h, part, 0.0001 * h);
        for (std::size_t n = 0; n < part; ++n) piece[n] += harmonic[n];
      }
    }
    signal.insert(signal.end(), piece.begin(), piece.end());
  }
  return signal;
}

std::vector<double> Up(std::span<const double> speech, double shift_seconds = 0.0) {
  const Resampler up(kSpeechRate, kOutputRate, shift_seconds);
  return up.Run(speech, up.OutputLengthFor(speech.size()));
}

// The bench's alignment: the delay found by cross-correlation, and the
// reference brought to it.
NoiseToMask AlignedScore(std::span<const double> speech, const std::vector<double>& degraded) {
  const std::vector<double> reference = Up(speech);
  DelayFinder finder(-441, 2205);
  finder.Add(reference, degraded);
  NoiseToMaskMeter meter;
  meter.Add(Up(speech, -finder.BestLag() / kOutputRate), degraded);
  return meter.Result();
}

std::vector<double> AllPass(std::vector<double> signal, double coefficient) {
  // (a + z^-1) / (1 + a z^-1): unit gain at every frequency.
  double previous_in = 0.0, previous_out = 0.0;
  for (double& sample : signal) {
    const double out = coefficient * sample + previous_in - coefficient * previous_out;
    previous_in = sample;
    previous_out = out;
    sample = out;
  }
  return signal;
}

TEST(NoiseToMask, ChangesThatAreNotHeardCostNearlyNothing) {
  const std::vector<double> speech = SpeechAndPause();
  const double rounded_db = AlignedScore(speech, RoundedToEightBit(Up(speech))).speech_db;
  struct Case {
    const char* change;
    std::function<std::vector<double>()> degraded;
  };
  const Case cases[] = {
      {"copy", [&] { return Up(speech); }},
      {"delay of 2.37 ms", [&] { return Up(speech, -0.00237); }},
      {"1 dB louder", [&] {
         auto louder = Up(speech);
         for (double& sample : louder) sample *= 1.122;
         return louder;
       }},
      {"all-pass, 3 samples of delay at 0 Hz", [&] { return AllPass(Up(speech), -0.5); }},
      {"all-pass, 0.3 samples of delay at 0 Hz", [&] { return AllPass(Up(speech), 0.5); }},
  };
  for (const Case& c : cases) {
    const NoiseToMask score = AlignedScore(speech, c.degraded());
    EXPECT_LT(score.speech_db, -15.0) << c.change;
    EXPECT_LT(score.speech_db, rounded_db - 10.0) << c.change;
    EXPECT_LT(score.pause_db, -15.0) << c.change;
  }
}

TEST(NoiseToMask, NoiseInAPauseOrAboveTheSpeechBandCostsALot) {
  const std::vector<double> speech = SpeechAndPause();
  const std::vector<double> clean = Up(speech);
  const NoiseToMask rounded = AlignedScore(speech, RoundedToEightBit(clean));
  // Plain rounding leaves the pause silent but puts audible white noise
  // under the speech, most of it above 3.7 kHz where nothing masks it.
  EXPECT_GT(rounded.speech_db, 0.0);
  EXPECT_GT(rounded.speech_high_db, rounded.speech_low_db + 10.0);
  EXPECT_LT(rounded.pause_db, -15.0);

  // White noise of one 8-bit step's rounding power in the pause alone.
  std::vector<double> hiss = clean;
  const std::vector<double> noise = Noise(clean.size(), 128.0);
  for (std::size_t n = 14500; n < 25000; ++n) hiss[n] += noise[n];
  const NoiseToMask hissing = AlignedScore(speech, hiss);
  EXPECT_GT(hissing.pause_db, 15.0);
  EXPECT_LT(hissing.speech_db, -15.0);
}

TEST(NoiseToMask, TheSameNoiseCostsMoreUnderQuieterSpeech) {
  // Above the speech band only the threshold in quiet masks, whatever the
  // speech's level; below it the mask follows the speech down.
  const std::vector<double> speech = SpeechAndPause();
  const std::vector<double> noise = Noise(Up(speech).size(), 128.0, 777);
  NoiseToMask previous{.speech_db = -1000.0, .speech_low_db = -1000.0, .speech_high_db = -1000.0};
  for (double gain : {1.0, 0.1, 0.01}) {
    std::vector<double> quieter = speech;
    for (double& sample : quieter) sample *= gain;
    std::vector<double> noisy = Up(quieter);
    for (std::size_t n = 0; n < noisy.size(); ++n) noisy[n] += noise[n];
    const NoiseToMask score = AlignedScore(quieter, noisy);
    if (gain < 1.0) {
      EXPECT_GT(score.speech_low_db, previous.speech_low_db + 6.0) << "gain " << gain;
      EXPECT_NEAR(score.speech_high_db, previous.speech_high_db, 3.0) << "gain " << gain;
    }
    previous = score;
  }
}

}  // namespace
}  // namespace bench
