// The postfilter's long-term stage, on a flat envelope (A(z) = 1), where the
// short-term and tilt stages pass the signal unchanged: voiced input at the
// coded lag comes out more periodic; input without a pitch, a coded lag far
// from the true one, or a low voice, passes as it came in. Then the tilt
// stage, on white noise under a one-pole envelope.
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

double RelativeErrorDb(const std::vector<float>& a, const std::vector<float>& b) {
  double error = 0.0, power = 0.0;
  for (int n = kLength / 2; n < kLength; ++n) {
    error += (a[n] - b[n]) * (a[n] - b[n]);
    power += a[n] * a[n];
  }
  return 10.0 * std::log10(error / power);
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
    EXPECT_GT(SnrDb(input.clean, output), SnrDb(input.clean, input.noisy) + c.least_gain_db)
        << c.period_thirds << " thirds";
  }
}

TEST(PostfilterLongTerm, PassesInputWithoutThatPitchUnchanged) {
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 2000.0f);
  std::vector<float> white(kLength);
  for (float& sample : white) sample = noise(random);
  EXPECT_LT(RelativeErrorDb(white, Postfiltered(white, 3 * 50)), -40.0);
  // Voiced at a 50-sample period, coded at 37: nothing correlates there.
  const std::vector<float> voiced = VoicedSignal(50.0, 10.0).noisy;
  EXPECT_LT(RelativeErrorDb(voiced, Postfiltered(voiced, 3 * 37)), -40.0);
  // Low voices, coded at their own lags: left as they are.
  for (const int period : {60, 80}) {
    const std::vector<float> low = VoicedSignal(period, 10.0).noisy;
    EXPECT_LT(RelativeErrorDb(low, Postfiltered(low, 3 * period)), -40.0) << period;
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

// Under an envelope 1 / (1 + a1 z^-1) the short-term stage is
// (1 + 0.65 a1 z^-1) / (1 + 0.75 a1 z^-1), which tilts white noise towards
// the lows for a1 < 0 and towards the highs for a1 > 0; the tilt stage must
// take back part of that tilt, in both directions, and not all of it.
TEST(PostfilterTilt, TakesBackPartOfTheShortTermStagesTiltEitherWay) {
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0.0f, 2000.0f);
  std::vector<float> white(kLength);
  for (float& sample : white) sample = noise(random);
  for (const float a1 : {-0.9f, 0.9f}) {
    std::vector<float> shaped(kLength);
    float numerator_memory = 0.0f, denominator_memory = 0.0f;
    for (int n = 0; n < kLength; ++n) {
      const float residual = white[n] + 0.65f * a1 * numerator_memory;
      numerator_memory = white[n];
      shaped[n] = residual - 0.75f * a1 * denominator_memory;
      denominator_memory = shaped[n];
    }
    const double added = Tilt(shaped) - Tilt(white);
    const double left = Tilt(Postfiltered(white, 3 * 50, FirstOrder(a1))) - Tilt(white);
    EXPECT_GT(std::abs(added), 0.05) << a1;
    EXPECT_GT(left * added, 0.0) << a1;                       // the same way, not overturned
    EXPECT_LT(std::abs(left), 0.9 * std::abs(added)) << a1;  // and less of it
  }
}

}  // namespace
}  // namespace speech_codec
