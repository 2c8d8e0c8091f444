// Tests of the per-subframe analyses and of the LSF target fitted to them
// through the decoder's interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "common/lsf_conversion.h"
#include "common/lsf_dequantiser.h"
#include "encoder/lpc_analysis.h"
#include "encoder/lsf_quantisation.h"
#include "encoder/lsf_target.h"
#include "tables/codec_tables.h"

namespace speech_codec {
namespace {

using SubframeLsfs = std::array<LsfVector, kSubframes>;
using Emphasis = std::array<float, kSubframes>;

// The frame's fit written out term by term: what InterpolatedLsfTarget must minimise.
double InterpolationCost(const LsfVector& q, const SubframeLsfs& t, const Emphasis& e, const LsfVector& p) {
  double cost = 0.0;
  for (int s = 0; s <= kSubframes; ++s) {
    const int from = std::min(s, kSubframes - 1);
    const double a = s < kSubframes ? (s + 1) / 4.0 : 1.0;  // the last term: the next frame's start
    const LsfVector w = LsfWeights(t[from]);
    for (int i = 0; i < kLpcOrder; ++i) {
      const double d = (1.0 - a) * p[i] + a * q[i] - t[from][i];
      cost += e[from] * w[i] * d * d;
    }
  }
  return cost;
}

LsfVector Blend(const LsfVector& from, const LsfVector& to, float share) {
  LsfVector out;
  for (int i = 0; i < kLpcOrder; ++i) out[i] = (1.0f - share) * from[i] + share * to[i];
  return out;
}

// Two spectra far enough apart that a change between them matters, with
// every LSF well apart from its neighbours.
LsfVector Spectrum(float shift) {
  LsfVector lsf = TrainedTables().lsf.mean;
  for (int i = 0; i < kLpcOrder; ++i) lsf[i] += shift * (i % 2 == 0 ? 1.0f : 0.5f);
  return lsf;
}

// The coarse roots of random filters lie within the bound of linear
// interpolation across a grid step, h^2 cot(w) / 8, of the exact ones.
TEST(LpcToApproximateLsf, StaysWithinAQuarterHertzOfTheExactLsfs) {
  std::mt19937 random(21);
  std::uniform_real_distribution<float> uniform(0.1f, 3.04f);
  for (int trial = 0; trial < 2000; ++trial) {
    LsfVector lsf;
    for (float& value : lsf) value = uniform(random);
    std::sort(lsf.begin(), lsf.end());
    StabiliseLsf(lsf, 0.03f);
    const LpcCoefficients a = LsfToLpc(lsf);
    LsfVector exact{}, approximate{};
    ASSERT_TRUE(LpcToLsf(a, exact)) << "trial " << trial;
    ASSERT_TRUE(LpcToApproximateLsf(a, approximate)) << "trial " << trial;
    for (int i = 0; i < kLpcOrder; ++i) {
      EXPECT_NEAR(approximate[i], exact[i], 2.5e-4f) << "trial " << trial << " LSF " << i;
    }
  }
}

// One frame whose first half is low-pass noise (a pole at +0.9) and whose
// second half is high-pass noise (a pole at -0.9), after a frame of the
// first: the subframe analyses must pass from one to the other in order.
TEST(LpcAnalysis, SubframeAnalysesFollowASpectrumThatChangesMidFrame) {
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0.0f, 1000.0f);
  LpcAnalyser analyser;
  std::array<float, kFrameSamples> frame;
  float previous = 0.0f;
  for (auto& sample : frame) sample = previous = 0.9f * previous + noise(random);
  analyser.Analyse(frame);
  for (int n = 0; n < kFrameSamples; ++n) {
    frame[n] = previous = (n < kFrameSamples / 2 ? 0.9f : -0.9f) * previous + noise(random);
  }
  analyser.Analyse(frame);
  const std::array<LpcCoefficients, kSubframes> a = analyser.AnalyseSubframes();
  // A one-pole spectrum at +-0.9 gives a first coefficient near -+0.9; the
  // first subframe's window reaches a little into the second half.
  EXPECT_LT(a[0][1], -0.5f);
  for (int s = 1; s < kSubframes; ++s) EXPECT_GT(a[s][1], a[s - 1][1]) << "subframe " << s;
  EXPECT_GT(a[kSubframes - 1][1], 0.3f);

  LpcAnalyser quiet;
  quiet.Analyse(std::array<float, kFrameSamples>{});
  for (const LpcCoefficients& flat : quiet.AnalyseSubframes()) {
    EXPECT_EQ(flat[0], 1.0f);
    for (int i = 1; i <= kLpcOrder; ++i) EXPECT_NEAR(flat[i], 0.0f, 1e-6f);
  }
}

// 10 log10 of 1 / |A|^2 at hz.
double EnvelopeDb(const LpcCoefficients& a, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / 8000.0;
  double re = 0.0, im = 0.0;
  for (int k = 0; k <= kLpcOrder; ++k) {
    re += a[k] * std::cos(k * w);
    im -= a[k] * std::sin(k * w);
  }
  return -10.0 * std::log10(re * re + im * im);
}

// Two steady tones 120 Hz apart over faint noise: the frame's analysis
// (the training tool's) blurs them into one peak by its lag window; the
// subframe analyses, the spectra the coded LSFs aim at and the weighting
// filter follows, keep them apart, with a dip between them.
TEST(LpcAnalysis, OnlyTheFrameAnalysisBlursCloseSpectralPeaks) {
  constexpr double kLow = 1000.0, kHigh = 1120.0, kMiddle = 0.5 * (kLow + kHigh);
  std::mt19937 random(9);
  std::normal_distribution<float> noise(0.0f, 10.0f);
  LpcAnalyser analyser;
  std::array<float, kFrameSamples> frame;
  LpcCoefficients frame_lpc{};
  for (int f = 0; f < 3; ++f) {
    for (int n = 0; n < kFrameSamples; ++n) {
      const double t = (f * kFrameSamples + n) / 8000.0;
      frame[n] = static_cast<float>(3000.0 * std::sin(2.0 * std::numbers::pi * kLow * t) +
                                    3000.0 * std::sin(2.0 * std::numbers::pi * kHigh * t + 1.0)) +
                 noise(random);
    }
    frame_lpc = analyser.Analyse(frame);
  }
  const auto dip = [&](const LpcCoefficients& a) {
    return std::min(EnvelopeDb(a, kLow), EnvelopeDb(a, kHigh)) - EnvelopeDb(a, kMiddle);
  };
  EXPECT_LT(dip(frame_lpc), 0.0);
  const std::array<LpcCoefficients, kSubframes> subframes = analyser.AnalyseSubframes();
  // The last subframe's window is cut short at the frame's end, so it
  // resolves less.
  for (int s = 0; s < kSubframes - 1; ++s) EXPECT_GT(dip(subframes[s]), 10.0) << "subframe " << s;
  EXPECT_GT(dip(subframes[kSubframes - 1]), 0.5);
}

TEST(SubframeEmphasis, GrowsWithTheLevelOfItsOwnSubframe) {
  std::array<float, kFrameSamples> speech{};
  for (int n = 0; n < kSubframeSamples; ++n) speech[2 * kSubframeSamples + n] = n % 2 ? 300.0f : -300.0f;
  const Emphasis e = SubframeEmphasis(speech);
  EXPECT_EQ(e[0], 1.0f);  // silence keeps a floor, so that no weight is zero
  EXPECT_EQ(e[1], 1.0f);
  EXPECT_NEAR(e[2], 300.0f * std::sqrt(40.0f), 1.0f);
  EXPECT_EQ(e[3], 1.0f);
}

// Spectra that glide from the previous coded vector to v exactly as the
// decoder interpolates are fitted by v itself, whatever the emphasis.
TEST(InterpolatedLsfTarget, IsTheEndOfAGlideTheDecoderWouldMake) {
  const LsfVector p = Spectrum(-0.04f), v = Spectrum(0.06f);
  SubframeLsfs glide;
  for (int s = 0; s < kSubframes; ++s) glide[s] = Blend(p, v, (s + 1) / 4.0f);
  for (const Emphasis& e : {Emphasis{1, 1, 1, 1}, Emphasis{1, 10, 100, 1000}, Emphasis{1000, 100, 10, 1}}) {
    const LsfTarget target = InterpolatedLsfTarget(glide, e, p);
    for (int i = 0; i < kLpcOrder; ++i) EXPECT_NEAR(target.lsf[i], v[i], 2e-5f) << "LSF " << i << ", emphasis " << e[0];
  }
}

// Where the spectrum changes mid-frame, the target is the minimum of the
// frame's fit, beats the end spectrum on it, and its weights make the
// quantiser's weighted error the fit's excess over that minimum.
TEST(InterpolatedLsfTarget, MinimisesTheFitAndWeighsErrorsAsTheFitDoes) {
  const LsfVector p = Spectrum(0.0f), v = Spectrum(0.08f);
  const SubframeLsfs step = {p, Blend(p, v, 0.2f), v, v};
  std::mt19937 random(11);
  std::normal_distribution<float> offset(0.0f, 0.02f);
  for (const Emphasis& e : {Emphasis{1, 1, 1, 1}, Emphasis{500, 400, 30, 20}, Emphasis{20, 30, 400, 500}}) {
    const LsfTarget target = InterpolatedLsfTarget(step, e, p);
    const double least = InterpolationCost(target.lsf, step, e, p);
    EXPECT_LT(least, InterpolationCost(v, step, e, p));
    double first_ratio = 0.0;
    for (int trial = 0; trial < 20; ++trial) {
      LsfVector other = target.lsf;
      for (float& value : other) value += offset(random);
      double weighted = 0.0;
      for (int i = 0; i < kLpcOrder; ++i) {
        weighted += target.weights[i] * (other[i] - target.lsf[i]) * (other[i] - target.lsf[i]);
      }
      const double excess = InterpolationCost(other, step, e, p) - least;
      ASSERT_GT(excess, 0.0);
      const double ratio = excess / weighted;
      if (trial == 0) first_ratio = ratio;
      EXPECT_NEAR(ratio / first_ratio, 1.0, 1e-3) << "trial " << trial << ", emphasis " << e[0];
    }
  }
}

// Through the quantiser: frames whose spectrum changes after their first
// subframe, coded
// from the same predictor state once for the end spectrum (the plain
// target) and once for the fitted one; decoded, the fitted ones come
// closer over the subframes, as the decoder interpolates them.
TEST(InterpolatedLsfTarget, CodesChangingFramesCloserOverTheirSubframes) {
  const auto& tables = TrainedTables().lsf;
  const LsfQuantiser quantiser(tables);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> shift(-0.08f, 0.08f);
  const Emphasis flat{1, 1, 1, 1};
  double plain_cost = 0.0, fitted_cost = 0.0;
  int fitted_better = 0, fitted_worse = 0;
  constexpr int kFrames = 50;
  for (int frame = 0; frame < kFrames; ++frame) {
    const LsfVector start = Spectrum(shift(random)), end = Spectrum(shift(random));
    LsfPredictor predictor;
    LsfVector previous_coded{};
    for (int settle = 0; settle < 4; ++settle) {
      const LsfVector prediction = predictor.Prediction(tables);
      LsfVector residual;
      for (int i = 0; i < kLpcOrder; ++i) residual[i] = start[i] - prediction[i];
      FrameParameters parameters;
      quantiser.Quantise(residual, LsfWeights(start), parameters);
      previous_coded = predictor.Decode(tables, parameters);
    }
    const SubframeLsfs change = {start, end, end, end};
    const auto code = [&](const LsfVector& aim, const LsfVector& weights) {
      LsfPredictor copy = predictor;
      const LsfVector prediction = copy.Prediction(tables);
      LsfVector residual;
      for (int i = 0; i < kLpcOrder; ++i) residual[i] = aim[i] - prediction[i];
      FrameParameters parameters;
      quantiser.Quantise(residual, weights, parameters);
      return InterpolationCost(copy.Decode(tables, parameters), change, flat, previous_coded);
    };
    const LsfTarget fitted = InterpolatedLsfTarget(change, flat, previous_coded);
    const double plain = code(end, LsfWeights(end)), fit = code(fitted.lsf, fitted.weights);
    plain_cost += plain;
    fitted_cost += fit;
    fitted_better += fit < plain;
    fitted_worse += fit > plain;
  }
  // The codebooks' own error is most of both; the fit takes a tenth off it
  // and loses only where the quantiser's pruned search misses.
  EXPECT_LT(fitted_cost, 0.95 * plain_cost);
  EXPECT_GE(fitted_better, kFrames / 2);
  EXPECT_LE(fitted_worse, kFrames / 10);
}

}  // namespace
}  // namespace speech_codec
