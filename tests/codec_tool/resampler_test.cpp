// The resampler's figures from a stepped sweep of tones through each rate
// range: flat passband to 3600 Hz, at least 90 dB down from 4000 Hz to the
// input's Nyquist frequency, so nothing folds into the speech band.
#include "resampler_to_8000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

namespace {

constexpr double kSeconds = 0.1;
constexpr std::size_t kSkipped = 160;  // outputs at each end, where the tone starts and stops

std::vector<double> Tone(double hz, std::uint32_t rate) {
  std::vector<double> tone(static_cast<std::size_t>(kSeconds * rate));
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(2.0 * std::numbers::pi * hz * i / rate);
  return tone;
}

std::vector<double> Through(std::uint32_t rate, const std::vector<double>& input) {
  ResamplerTo8000 resampler(rate);
  const std::vector<float> samples(input.begin(), input.end());
  const std::vector<float> output = resampler.Run(samples, static_cast<std::size_t>(OutputLengthAt8000(input.size(), rate)));
  return {output.begin(), output.end()};
}

// The tone hz fitted to the middle of output by least squares: its
// amplitude, and the level of what is left beside it.
struct ToneFit {
  double amplitude;
  double residueLevel;
};

ToneFit FitTone(const std::vector<double>& output, double hz) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t i = kSkipped; i + kSkipped < output.size(); ++i) {
    const double angle = 2.0 * std::numbers::pi * hz * i / 8000.0;
    const double s = std::sin(angle), c = std::cos(angle);
    ss += s * s, sc += s * c, cc += c * c, ys += output[i] * s, yc += output[i] * c;
  }
  const double determinant = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / determinant, b = (yc * ss - ys * sc) / determinant;
  double power = 0;
  std::size_t count = 0;
  for (std::size_t i = kSkipped; i + kSkipped < output.size(); ++i, ++count) {
    const double angle = 2.0 * std::numbers::pi * hz * i / 8000.0;
    const double residue = output[i] - a * std::sin(angle) - b * std::cos(angle);
    power += residue * residue;
  }
  return {std::sqrt(a * a + b * b), std::sqrt(2.0 * power / count)};
}

double AmplitudeOf(const std::vector<double>& output, double hz) { return FitTone(output, hz).amplitude; }

// Whatever comes out, at any frequency, as a sine's amplitude.
double LevelOf(const std::vector<double>& output) {
  double power = 0;
  std::size_t count = 0;
  for (std::size_t i = kSkipped; i + kSkipped < output.size(); ++i, ++count) power += output[i] * output[i];
  return std::sqrt(2.0 * power / count);
}

TEST(ResamplerTo8000, PassbandIsFlatAndStopbandDeepForEveryRateRange) {
  // Rates that share few factors with 16000 Hz (8001, 44101, 191999) take
  // their taps from the tabulated kernel, the others from exact phases.
  for (std::uint32_t rate : {8001u, 11025u, 16000u, 22050u, 44100u, 44101u, 48000u, 96000u, 191999u, 192000u}) {
    SCOPED_TRACE(rate);
    double ripple = 0.0;
    for (double hz = 50.0; hz <= 3600.0; hz += 50.0) {
      const double db = 20.0 * std::log10(AmplitudeOf(Through(rate, Tone(hz, rate)), hz));
      ripple = std::max(ripple, std::fabs(db));
    }
    // Densely above the edge, where aliasing into speech would be heard, then
    // sparser up to the Nyquist frequency.
    double leakage = 0.0;
    const double nyquist = rate / 2.0;
    for (double hz = 4000.0; hz < nyquist; hz += hz < 13000.0 ? 61.0 : 997.0) {
      leakage = std::max(leakage, LevelOf(Through(rate, Tone(hz, rate))));
    }
    const double rejection = rate / 2.0 > 4000.0 ? -20.0 * std::log10(leakage) : 0.0;
    std::cout << rate << " Hz: passband ripple " << ripple << " dB, stopband rejection " << rejection << " dB\n";
    EXPECT_LE(ripple, 0.1);
    if (nyquist > 4000.0) {
      EXPECT_GE(rejection, 90.0);
    }
  }
}

TEST(ResamplerTo8000, BelowTheCodecRateKeepsTheInputsBandAndAddsNoImages) {
  for (std::uint32_t rate : {4000u, 6000u, 7999u}) {
    SCOPED_TRACE(rate);
    for (double hz = 50.0; hz <= 0.45 * rate; hz += 50.0) {
      const ToneFit fit = FitTone(Through(rate, Tone(hz, rate)), hz);
      EXPECT_NEAR(20.0 * std::log10(fit.amplitude), 0.0, 0.1) << hz;
      // All that is not the tone itself is an image of it.
      EXPECT_LE(20.0 * std::log10(fit.residueLevel), -90.0) << hz;
    }
  }
}

TEST(ResamplerTo8000, ReadsNoFurtherThanItSays) {
  // Changing the input past what the first outputs need changes none of them.
  for (std::uint32_t rate : {6000u, 8000u, 16000u, 44100u, 44101u, 192000u}) {
    SCOPED_TRACE(rate);
    const std::vector<double> tone = Tone(1234.5, rate);
    std::vector<float> input(tone.begin(), tone.end());
    ResamplerTo8000 resampler(rate);
    const std::size_t outputs = 300;
    const auto needed = static_cast<std::size_t>(resampler.InputNeededFor(outputs));
    ASSERT_LT(needed, input.size());
    const std::vector<float> before = resampler.Run(input, outputs);
    for (std::size_t i = needed; i < input.size(); ++i) input[i] = 1.0f;
    EXPECT_EQ(resampler.Run(input, outputs), before);
    // And the bound is close: the outermost taps are tiny, but a few samples
    // inside it a change shows.
    input[needed - 4] += 1e6f;
    EXPECT_NE(resampler.Run(input, outputs), before) << "the samples near the bound are used";
  }
}

}  // namespace
