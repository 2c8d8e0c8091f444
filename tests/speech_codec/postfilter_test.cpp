// The postfilter's long-term stage, on a flat envelope (A(z) = 1), where the
// short-term stage passes the signal unchanged and the tilt stage only lifts
// the lows by its fixed 1 + 0.1 z^-1: voiced input at the coded lag comes out
// more periodic; input without a pitch, a coded lag far from the true one, or
// a low voice, passes as it came in (lifted). Then the tilt stage, on white
// noise under a one-pole envelope and under a flat one, and the short-term
// stage under formants of different sharpness.
#include "decoder/postfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "common/codec_layout.h"

namespace speech_codec {
namespace {

constexpr int kSubframesRun = 40;  // 200 ms
constexpr int kLength = kSubframesRun * kSubframeSamples;

// Equal harmonics of 8000 / period_samples Hz up to 3.6 kHz, and the same
// with white noise at noise_db below them.
struct Voiced {
  std::vector<float> clean, noisy;
};
Voiced VoicedSignal(double period_samples, double noise_db) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  Voiced signal{std::vector<float>(kLength), std::vector<float>(kLength)};
  const double f0 = 8000.0 / period_samples;
  int harmonics = 0;
  while ((harmonics + 1) * f0 < 3600.0) ++harmonics;
  const double noise_rms = std::sqrt(harmonics / 2.0) * std::pow(10.0, -noise_db / 20.0);
  for (int n = 0; n < kLength; ++n) {
    double value = 0.0;
    for (int k = 1; k <= harmonics; ++k) value += std::cos(2.0 * std::numbers::pi * k * f0 * n / 8000.0 + k);
    signal.clean[n] = static_cast<float>(1000.0 * value);
    signal.noisy[n] = static_cast<float>(1000.0 * (value + noise_rms * noise(random)));
  }
  return signal;
}

LpcCoefficients FirstOrder(float a1) {
  LpcCoefficients a{};
  a[0] = 1.0f;
  a[1] = a1;
  return a;
}

// What a flat envelope's tilt stage does: 1 + 0.1 z^-1.
std::vector<float> Lifted(const std::vector<float>& x) {
  std::vector<float> lifted(x.size());
  for (size_t n = 0; n < x.size(); ++n) lifted[n] = x[n] + (n > 0 ? 0.1f * x[n - 1] : 0.0f);
  return lifted;
}

std::vector<float> Postfiltered(const std::vector<float>& synthesis, int lag_thirds,
                                const LpcCoefficients& envelope = FirstOrder(0.0f)) {
  Postfilter postfilter;
  std::vector<float> output(synthesis.size());
  for (int s = 0; s < kSubframesRun; ++s) {
    if (s % kSubframes == 0) postfilter.StartFrame({envelope, envelope, envelope, envelope});
    postfilter.ProcessSubframe(s % kSubframes, synthesis.data() + s * kSubframeSamples, lag_thirds,
                               output.data() + s * kSubframeSamples);
  }
  return output;
}

// The signal-to-noise ratio of x against the clean signal, whatever its
// level, from their normalised correlation over the second half, once the
// stage and the gain control have settled.
double SnrDb(const std::vector<float>& clean, const std::vector<float>& x) {
  double xy = 0.0, xx = 0.0, yy = 0.0;
  for (int n = kLength / 2; n < kLength; ++n) {
    xy += clean[n] * x[n];
    xx += clean[n] * clean[n];
    yy += x[n] * x[n];
  }
  const double correlation_squared = xy * xy / (xx * yy);
  return 10.0 * std::log10(correlation_squared / (1.0 - correlation_squared));
}


// A voice at a whole period, one just above the lowest pitch emphasised and
// a high one at a fractional period (thirds of a sample): the stage must
// find the lag near the coded one and add the signal a period back, not
// take it away. For the high voice the lag must be fractional: whole lags
// gain only 0.8 dB there.
TEST(PostfilterLongTerm, MakesVoicedSpeechMorePeriodicAtTheCodedLag) {
  struct Case {
    int period_thirds;
    double least_gain_db;
  };
  for (const Case c : {Case{3 * 50, 0.5}, Case{3 * 60 - 1, 0.5}, Case{3 * 32 + 1, 1.2}}) {
    const Voiced input = VoicedSignal(c.period_thirds / 3.0, 10.0);
    const std::vector<float> output = Postfiltered(input.noisy, c.period_thirds);
    const std::vector<float> clean = Lifted(input.clean);
    EXPECT_GT(SnrDb(clean, output), SnrDb(clean, Lifted(input.noisy)) + c.least_gain_db)
        << c.period_thirds << " thirds";
  }
}

TEST(PostfilterLongTerm, PassesInputWithoutThatPitchUnchanged) {
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 2000.0f);
  std::vector<float> white(kLength);
  for (float& sample : white) sample = noise(random);
  // 30 dB: the gain control follows the lifted noise's energy subframe by
  // subframe; a long-term stage that acted would leave 20 dB or less.
  EXPECT_GT(SnrDb(Lifted(white), Postfiltered(white, 3 * 50)), 30.0);
  // Voiced at a 50-sample period, coded at 37: nothing correlates there.
  const std::vector<float> voiced = VoicedSignal(50.0, 10.0).noisy;
  EXPECT_GT(SnrDb(Lifted(voiced), Postfiltered(voiced, 3 * 37)), 30.0);
  // Low voices, coded at their own lags: left as they are.
  for (const int period : {60, 80}) {
    const std::vector<float> low = VoicedSignal(period, 10.0).noisy;
    EXPECT_GT(SnrDb(Lifted(low), Postfiltered(low, 3 * period)), 30.0) << period;
  }
}

// The first normalised autocorrelation of x over the second half: positive
// when the lows dominate, negative when the highs do.
double Tilt(const std::vector<float>& x) {
  double r0 = 0.0, r1 = 0.0;
  for (int n = kLength / 2; n < kLength; ++n) {
    r0 += x[n] * x[n];
    r1 += x[n] * x[n - 1];
  }
  return r1 / r0;
}

std::vector<float> WhiteNoise(unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, 2000.0f);
  std::vector<float> white(kLength);
  for (float& sample : white) sample = noise(random);
  return white;
}

// Under an envelope 1 / (1 + a1 z^-1) with |a1| = 0.85 (flat enough for the
// short-term stage's full strength) that stage is
// (1 + 0.65 a1 z^-1) / (1 + 0.80 a1 z^-1), which tilts white noise towards
// the lows for a1 < 0 and towards the highs for a1 > 0; the tilt stage must
// take back part of that tilt, in both directions, and not all of it. The
// fixed lift of the lows comes on top of both, so the noise is lifted first.
TEST(PostfilterTilt, TakesBackPartOfTheShortTermStagesTiltEitherWay) {
  const std::vector<float> white = WhiteNoise(5);
  const std::vector<float> lifted = Lifted(white);
  for (const float a1 : {-0.85f, 0.85f}) {
    std::vector<float> shaped(kLength);
    float numerator_memory = 0.0f, denominator_memory = 0.0f;
    for (int n = 0; n < kLength; ++n) {
      const float residual = lifted[n] + 0.65f * a1 * numerator_memory;
      numerator_memory = lifted[n];
      shaped[n] = residual - 0.80f * a1 * denominator_memory;
      denominator_memory = shaped[n];
    }
    const double added = Tilt(shaped) - Tilt(lifted);
    const double left = Tilt(Postfiltered(white, 3 * 50, FirstOrder(a1))) - Tilt(lifted);
    EXPECT_GT(std::abs(added), 0.05) << a1;
    EXPECT_GT(left * added, 0.0) << a1;                       // the same way, not overturned
    EXPECT_LT(std::abs(left), 0.9 * std::abs(added)) << a1;  // and less of it
  }
}

// A flat envelope's white noise comes out with its lows lifted a little:
// 1 + 0.1 z^-1 raises the first correlation by 0.1 / 1.01.
TEST(PostfilterTilt, LiftsTheLowsALittleUnderAFlatEnvelope) {
  const std::vector<float> white = WhiteNoise(9);
  const double lift = Tilt(Postfiltered(white, 3 * 100)) - Tilt(white);
  EXPECT_GT(lift, 0.07);
  EXPECT_LT(lift, 0.13);
}

// The postfilter's gain at the formant over its gain in the valley, in dB, on
// equal sines at 1 kHz (the formant) and 3 kHz (the valley) under a formant
// 1 / (1 - 2 r cos(w) z^-1 + r^2 z^-2) at 1 kHz. No long-term stage (a low
// voice's lag), so the short-term and tilt stages alone act.
double AddedFormantContrastDb(double radius) {
  const double w = 2.0 * std::numbers::pi * 1000.0 / 8000.0;
  LpcCoefficients envelope{};
  envelope[0] = 1.0f;
  envelope[1] = static_cast<float>(-2.0 * radius * std::cos(w));
  envelope[2] = static_cast<float>(radius * radius);
  std::vector<float> sines(kLength);
  for (int n = 0; n < kLength; ++n) sines[n] = static_cast<float>(1000.0 * (std::cos(w * n) + std::cos(3.0 * w * n)));
  const std::vector<float> output = Postfiltered(sines, 3 * 100, envelope);
  // Amplitudes over the second half: whole periods of both, so the two
  // projections do not leak into each other.
  auto amplitude = [&](double frequency) {
    double c = 0.0, s = 0.0;
    for (int n = kLength / 2; n < kLength; ++n) {
      c += output[n] * std::cos(frequency * n);
      s += output[n] * std::sin(frequency * n);
    }
    return std::hypot(c, s);
  };
  return 20.0 * std::log10(amplitude(w) / amplitude(3.0 * w));
}

// A broad formant (pole radius 0.8) gets the short-term stage at full
// strength and a sharp one (0.98) a weaker stage: the sharp formant, which
// already stands 40 dB above the valley, is deepened by less than the broad
// one, though the same stage would deepen it by more.
TEST(PostfilterShortTerm, DeepensSharpFormantsLessThanBroadOnes) {
  const double broad = AddedFormantContrastDb(0.8);
  const double sharp = AddedFormantContrastDb(0.98);
  EXPECT_GT(sharp, 0.5);
  EXPECT_GT(broad, sharp + 0.5);
}

}  // namespace
}  // namespace speech_codec
