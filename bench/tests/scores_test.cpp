// The quality scores on signals whose right answer is known.
#include <gtest/gtest.h>

#include <cmath>

#include "frames.h"
#include "hiss_meter.h"
#include "loudness_distortion.h"
#include "power_spectra.h"
#include "sample_rates.h"
#include "scoring.h"
#include "segmental_snr.h"
#include "spectral_distortion.h"
#include "test_signals.h"

namespace bench {
namespace {

using testing_signals::Noise;
using testing_signals::Sine;

std::vector<double> Scaled(std::vector<double> signal, double gain) {
  for (double& sample : signal) sample *= gain;
  return signal;
}

std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> sum(a);
  for (std::size_t n = 0; n < sum.size(); ++n) sum[n] += b[n];
  return sum;
}

Scores Score(const std::vector<double>& reference, const std::vector<double>& degraded) {
  ScoreAccumulator scores;
  scores.Add(ScoringReference(reference), degraded);
  return scores.Result();
}

TEST(ActiveFrames, LeavesOutFramesMoreThan40DbDown) {
  // Frames at 0, -30, -50 dB and digital silence.
  std::vector<double> signal;
  for (double gain : {1.0, 0.0316, 0.00316, 0.0}) {
    const std::vector<double> frame = Scaled(Sine(kSpeechRate, 1000.0, 10000.0, 160), gain);
    signal.insert(signal.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(ActiveFrames(signal, kSnrFrames), (std::vector<bool>{true, true, false, false}));
}

TEST(SegmentalSnr, MatchesKnownErrorsAndHoldsToItsRange) {
  const std::vector<double> speech = Noise(1600, 8000.0);
  struct Case {
    double gain;
    double snr_db;
  };
  // An error of a tenth of the signal is 20 dB; the inverted signal, an
  // error twice the signal, -6 dB; a perfect copy and silence hit the ends.
  for (const Case c : {Case{1.0, 35.0}, Case{0.9, 20.0}, Case{-1.0, -6.0206}, Case{0.0, 0.0},
                       Case{-30.0, -10.0}}) {
    RunningMean mean;
    AddSegmentalSnr(speech, Scaled(speech, c.gain), mean);
    EXPECT_EQ(mean.count(), 10u);
    EXPECT_NEAR(mean.Mean(), c.snr_db, 1e-3) << "gain " << c.gain;
  }
}

TEST(LogSpectralDistortion, IsZeroForACopyAndSixDbForTwiceTheAmplitude) {
  const std::vector<double> speech = Noise(8000, 8000.0);
  EXPECT_NEAR(Score(speech, speech).log_spectral_distortion_db, 0.0, 1e-9);
  EXPECT_NEAR(Score(speech, Scaled(speech, 2.0)).log_spectral_distortion_db, 6.02, 0.05);
}

TEST(LoudnessDistortion, GrowsWithAudibleNoiseAndIgnoresNoiseBelowTheThreshold) {
  const std::vector<double> speech = Sum(Sine(kSpeechRate, 440.0, 8000.0, 8000), Sine(kSpeechRate, 1700.0, 3000.0, 8000));
  EXPECT_EQ(Score(speech, speech).loudness_distortion_sone, 0.0);
  const double quiet_noise = Score(speech, Sum(speech, Noise(8000, 30.0))).loudness_distortion_sone;
  const double loud_noise = Score(speech, Sum(speech, Noise(8000, 300.0))).loudness_distortion_sone;
  EXPECT_GT(quiet_noise, 0.0);
  EXPECT_GT(loud_noise, 2.0 * quiet_noise);
  // With the speech at 70 dB SPL, noise some 90 dB below it is under the
  // threshold in quiet in every band, as is the speech's own silence.
  const std::vector<double> silence(8000, 0.0);
  const std::vector<double> speech_then_silence = [&] {
    std::vector<double> s = speech;
    s.insert(s.end(), silence.begin(), silence.end());
    return s;
  }();
  const std::vector<double> inaudible = Sum(speech_then_silence, Noise(16000, 0.2));
  EXPECT_NEAR(Score(speech_then_silence, inaudible).loudness_distortion_sone, 0.0, 1e-3);
}

TEST(HissMeter, MeasuresPowerAbove4500HzAgainstTheSpeechLevel) {
  // Speech with a power of 8000^2 / 2; hiss: a 6 kHz tone 40 dB below it
  // plus a 1 kHz tone that does not count.
  const std::vector<double> speech = Sine(kSpeechRate, 500.0, 8000.0, 8000);
  const std::vector<double> output =
      Sum(Sine(kOutputRate, 6000.0, 80.0, 22050), Sine(kOutputRate, 1000.0, 8000.0, 22050));
  HissMeter meter;
  meter.Add(output, speech);
  EXPECT_NEAR(meter.LevelDb(), -40.0, 0.2);

  HissMeter quiet;
  quiet.Add(Sine(kOutputRate, 1000.0, 8000.0, 22050), speech);
  EXPECT_LT(quiet.LevelDb(), -90.0);

  // A meter of the top band alone hears a 9 kHz tone and not the 6 kHz one.
  HissMeter top(kTopBandStartHz);
  top.Add(output, speech);
  EXPECT_LT(top.LevelDb(), -90.0);
  HissMeter top_hissing(kTopBandStartHz);
  top_hissing.Add(Sum(output, Sine(kOutputRate, 9000.0, 800.0, 22050)), speech);
  EXPECT_NEAR(top_hissing.LevelDb(), -20.0, 0.2);
}

}  // namespace
}  // namespace bench
