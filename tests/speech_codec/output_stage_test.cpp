// The 8-bit output stage: exact silence, low-level synthesis left silent as
// plain rounding leaves it, no more noise above 4.5 kHz than plain rounding,
// a bounded shaping filter, and the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "output/noise_shaping_quantiser.h"
#include "output/shaping_filter_design.h"
#include "speech_codec.h"

namespace speech_codec {
namespace {

// Formants at 500 and 1500 Hz: A(z) of two resonances of radius 0.95.
std::array<float, kEnvelopeOrder> TwoFormants() {
  std::array<double, 5> a{1.0};
  int degree = 0;
  for (double hz : {500.0, 1500.0}) {
    const double c = -2.0 * 0.95 * std::cos(2.0 * std::numbers::pi * hz / 8000.0), r2 = 0.95 * 0.95;
    for (int k = degree + 2; k >= 2; --k) a[k] += c * a[k - 1] + r2 * a[k - 2];
    a[1] += c * a[0];
    degree += 2;
  }
  std::array<float, kEnvelopeOrder> lpc{};
  for (int k = 0; k < 4; ++k) lpc[k] = static_cast<float>(a[k + 1]);
  return lpc;
}

SpectralEnvelope FormantEnvelope() {
  SpectralEnvelope envelope;
  envelope.fill(TwoFormants());
  return envelope;
}

// A 150 Hz harmonic series to 3.5 kHz, peak about `amplitude`, frame f.
std::array<std::int16_t, kFrameSamples> VoicedFrame(int f, double amplitude) {
  std::array<std::int16_t, kFrameSamples> frame{};
  for (int n = 0; n < kFrameSamples; ++n) {
    double value = 0.0;
    for (int h = 1; h * 150 < 3500; ++h) {
      value += amplitude / (2.0 * h) * std::sin(2.0 * std::numbers::pi * 150.0 * h * (f * kFrameSamples + n) / 8000.0);
    }
    frame[n] = static_cast<std::int16_t>(std::lround(value));
  }
  return frame;
}

std::vector<std::uint8_t> Expand(const std::vector<std::array<std::int16_t, kFrameSamples>>& frames,
                                 const SpectralEnvelope* envelope) {
  OutputStage stage;
  std::vector<std::uint8_t> bytes;
  for (const auto& frame : frames) {
    std::array<std::uint8_t, kOutputBytesPerFrame> out;
    if (envelope != nullptr) {
      stage.ProcessFrame(frame, *envelope, out);
    } else {
      stage.ProcessFrame(frame, out);
    }
    bytes.insert(bytes.end(), out.begin(), out.end());
  }
  return bytes;
}

// Power of the bytes (around 128) from low_hz to high_hz, by a DFT.
double BandPower(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t length, double low_hz,
                 double high_hz) {
  double power = 0.0;
  for (auto k = static_cast<std::size_t>(length * low_hz / 22050.0); k < length * high_hz / 22050.0; ++k) {
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
      const double angle = 2.0 * std::numbers::pi * static_cast<double>(k * n) / static_cast<double>(length);
      re += (bytes[begin + n] - 128.0) * std::cos(angle);
      im += (bytes[begin + n] - 128.0) * std::sin(angle);
    }
    power += re * re + im * im;
  }
  return power;
}

TEST(NoiseShapingQuantiser, SilenceIsExactlyMidScaleAndLoudSamplesClip) {
  ShapingFilter strong{};
  strong[0] = -1.5f;
  strong[1] = 0.8f;
  for (const ShapingFilter& filter : {ShapingFilter{}, strong}) {
    NoiseShapingQuantiser quantiser;
    std::array<float, kOutputBytesPerFrame> input;
    std::array<std::uint8_t, kOutputBytesPerFrame> output;
    for (std::size_t n = 0; n < input.size(); ++n) input[n] = 3000.0f * std::sin(0.3f * n);
    quantiser.Process(input, filter, output);
    input.fill(0.0f);
    quantiser.Process(input, filter, output);
    for (auto byte : output) EXPECT_EQ(byte, 128);
    input.fill(1e6f);
    quantiser.Process(input, filter, output);
    for (auto byte : output) EXPECT_EQ(byte, 255);
  }
}

// Error feedback as the quantiser's header states it, one sample at a time:
// the feedback 0 + h_12 e_12 + ... + h_1 e_1 summed afresh for each sample.
class DirectErrorFeedback {
 public:
  std::uint8_t Round(float value, const ShapingFilter& h) {
    if (value == 0.0f) {
      errors_.fill(0.0f);
      return 128;
    }
    float feedback = 0.0f;
    for (int k = kShapingOrder - 1; k >= 0; --k) feedback += h[k] * errors_[k];
    float wanted = value / 256.0f + feedback;
    if (!(wanted == wanted)) wanted = 0.0f;
    wanted = std::clamp(wanted, -200.0f, 200.0f);
    const float level = std::clamp(std::nearbyint(wanted), -128.0f, 127.0f);
    std::copy_backward(errors_.begin(), errors_.end() - 1, errors_.end());
    errors_[0] = std::clamp(level - wanted, -1.0f, 1.0f);
    return static_cast<std::uint8_t>(level + 128.0f);
  }

 private:
  std::array<float, kShapingOrder> errors_{};  // newest first
};

TEST(NoiseShapingQuantiser, RoundsAsDirectErrorFeedbackFromRunToRun) {
  ShapingFilter strong{};
  strong[0] = -1.5f;
  strong[1] = 0.8f;
  strong[11] = 0.1f;
  const ShapingFilter designed = DesignShapingFilter(TwoFormants(), 3000.0f * 3000.0f);
  // Runs longer and shorter than the filter, shaped and plain, with exact
  // silence, clipping and a NaN inside.
  const std::vector<std::pair<ShapingFilter, int>> runs = {
      {strong, 23}, {ShapingFilter{}, 110}, {designed, 5}, {ShapingFilter{}, 3}, {designed, 111}, {strong, 40}};
  std::vector<float> samples;
  for (int n = 0; n < 292; ++n) samples.push_back(n % 97 == 50 ? 0.0f : 3000.0f * std::sin(0.3f * n) + 0.37f * n);
  samples[130] = 0.0f;  // near the end of a plain run: the next run starts from a silent past
  samples[140] = 1e6f;
  samples[141] = -1e6f;
  samples[200] = std::nanf("");
  NoiseShapingQuantiser quantiser;
  DirectErrorFeedback direct;
  std::size_t begin = 0;
  for (const auto& [filter, length] : runs) {
    std::vector<std::uint8_t> bytes(length);
    quantiser.Process(std::span(samples).subspan(begin, length), filter, bytes);
    for (int n = 0; n < length; ++n) ASSERT_EQ(bytes[n], direct.Round(samples[begin + n], filter)) << begin + n;
    begin += length;
  }
}

using Envelope = std::array<float, kEnvelopeOrder>;
const Envelope kFiveResonances = {5.29118443f, 12.1668844f, 15.5034914f, 11.5362263f, 4.75553131f, 0.851736188f};
const Envelope kTenResonances = {8.49885178f, 33.6197014f, 81.6250534f, 134.874878f, 158.634674f,
                                 134.54425f,  81.2244415f, 33.3716125f, 8.41495228f,  0.987613916f};

// The mean of |H|^2 from low_hz to high_hz, on a fine grid of its own.
double MeanNoiseGain(const ShapingFilter& h, double low_hz, double high_hz = 11025.0) {
  constexpr int kPoints = 2000;
  double sum = 0.0;
  for (int i = 0; i < kPoints; ++i) {
    const double w = 2.0 * std::numbers::pi * (low_hz + (high_hz - low_hz) * (i + 0.5) / kPoints) / 22050.0;
    double re = 1.0, im = 0.0;
    for (int k = 0; k < kShapingOrder; ++k) {
      re += h[k] * std::cos((k + 1) * w);
      im -= h[k] * std::sin((k + 1) * w);
    }
    sum += re * re + im * im;
  }
  return sum / kPoints;
}

TEST(ShapingFilterDesign, IsBoundedForSpeechAndPlainForQuietSubframes) {
  // Plain rounding's noise is white: a gain of 1 in every band. Each filter
  // shapes the speech band's noise but leaves no more than that above
  // 4.5 kHz and above 8 kHz, at every level that is shaped at all.
  const std::vector<std::pair<Envelope, float>> shaped = {
      {TwoFormants(), 3000.0f * 3000.0f},  {TwoFormants(), 800.0f * 800.0f},  {TwoFormants(), 20000.0f * 20000.0f},
      {kFiveResonances, 249336048.0f},     {kTenResonances, 401746688.0f},   {kFiveResonances, 900.0f * 900.0f},
      {TwoFormants(), 300.0f * 300.0f}};
  for (const auto& [lpc, power] : shaped) {
    SCOPED_TRACE(power);
    const ShapingFilter filter = DesignShapingFilter(lpc, power);
    double gain = 1.0;
    for (float h : filter) gain += h * h;
    EXPECT_GT(gain, 1.01);                            // it shapes
    EXPECT_LE(10.0 * std::log10(gain), 10.0 + 1e-4);  // within its bound
    // The design's grid is coarser than this one: within 3 %.
    EXPECT_LE(MeanNoiseGain(filter, 4500.0), 1.03);
    EXPECT_LE(MeanNoiseGain(filter, 8000.0), 1.03);
  }
  // Below three quarters of a step RMS, plain rounding.
  EXPECT_EQ(DesignShapingFilter(TwoFormants(), 150.0f * 150.0f), ShapingFilter{});
  EXPECT_EQ(DesignShapingFilter(TwoFormants(), std::nanf("")), ShapingFilter{});
}

TEST(ShapingFilterDesign, FollowsTheFormantsAndKeepsThatBalanceWhenQuiet) {
  // At a speaking level (12 steps RMS) the noise sits under the formants:
  // the first formant's band takes more than twice the noise of the band
  // above the second.
  const ShapingFilter speaking = DesignShapingFilter(TwoFormants(), 3000.0f * 3000.0f);
  EXPECT_GT(MeanNoiseGain(speaking, 400.0, 600.0), 2.0 * MeanNoiseGain(speaking, 2800.0, 3800.0));
  // As speech gets quieter its mask falls while the steps stay. Unchecked,
  // the design then follows the threshold in quiet and gathers the noise at
  // the bottom of the band, giving the speech band's SNR away; below eight
  // steps RMS it keeps the balance it has at eight steps instead.
  for (const auto& [lpc, bound] : {std::pair{TwoFormants(), 1.3}, std::pair{kFiveResonances, 1.1}}) {
    const double at_eight_steps = MeanNoiseGain(DesignShapingFilter(lpc, 2048.0f * 2048.0f), 0.0, 500.0);
    for (float rms_steps : {1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f}) {
      SCOPED_TRACE(rms_steps);
      const float rms = rms_steps * 256.0f;
      EXPECT_LE(MeanNoiseGain(DesignShapingFilter(lpc, rms * rms), 0.0, 500.0), bound * at_eight_steps);
    }
  }
}

TEST(ShapingFilterDesign, DesignsSubframesSideBySideAsEachAlone) {
  // Subframes that take different paths: flat and formant envelopes; loud
  // ones with sharp resonances, whose filters must be widened to bound
  // their noise gain; powers at the floor, below it and not a number.
  const Envelope& five_resonances = kFiveResonances;
  const Envelope& ten_resonances = kTenResonances;
  const std::vector<std::pair<Envelope, float>> subframes = {
      {Envelope{}, 3000.0f * 3000.0f},    {TwoFormants(), 64.0f * 64.0f},   {five_resonances, 249336048.0f},
      {TwoFormants(), 3000.0f * 3000.0f}, {ten_resonances, 401746688.0f},   {TwoFormants(), 30.0f * 30.0f},
      {Envelope{}, std::nanf("")}};
  for (std::size_t first = 0; first < subframes.size(); ++first) {
    SpectralEnvelope envelope;
    std::array<float, kEnvelopeSubframes> powers;
    for (int s = 0; s < kEnvelopeSubframes; ++s) {
      std::tie(envelope[s], powers[s]) = subframes[(first + s) % subframes.size()];
    }
    const std::array<ShapingFilter, kEnvelopeSubframes> filters = DesignShapingFilters(envelope, powers);
    for (int s = 0; s < kEnvelopeSubframes; ++s) {
      EXPECT_EQ(filters[s], DesignShapingFilter(envelope[s], powers[s])) << first << " " << s;
    }
  }
}

TEST(OutputStage, SilenceAndLowLevelSynthesisStaySilent) {
  const SpectralEnvelope envelope = FormantEnvelope();
  std::vector<std::array<std::int16_t, kFrameSamples>> frames;
  for (int f = 0; f < 10; ++f) frames.push_back(VoicedFrame(f, 8000.0));
  // Digital silence, then a tone (85 RMS, a third of a step) whose every
  // sample rounds to 0. It sits on the second formant, where the shaping
  // puts its noise: shaped, it would be heard.
  for (int f = 10; f < 20; ++f) frames.push_back({});
  for (int f = 20; f < 30; ++f) {
    auto& frame = frames.emplace_back();
    for (int n = 0; n < kFrameSamples; ++n) {
      frame[n] = static_cast<std::int16_t>(std::lround(120.0 * std::sin(2.0 * std::numbers::pi * 1500.0 * n / 8000.0)));
    }
  }
  const std::vector<std::uint8_t> bytes = Expand(frames, &envelope);
  // From the second silent frame on (the first still holds the resampler's
  // tail of the speech) every byte is 128.
  for (std::size_t n = 11 * kOutputBytesPerFrame; n < bytes.size(); ++n) ASSERT_EQ(bytes[n], 128) << n;
}

TEST(OutputStage, KeepsTheNoiseOutOfTheEmptyBandAndRepeatsItself) {
  const SpectralEnvelope envelope = FormantEnvelope();
  std::vector<std::array<std::int16_t, kFrameSamples>> frames;
  for (int f = 0; f < 12; ++f) frames.push_back(VoicedFrame(f, 8000.0));
  const std::vector<std::uint8_t> shaped = Expand(frames, &envelope);
  const std::vector<std::uint8_t> plain = Expand(frames, nullptr);
  EXPECT_EQ(shaped, Expand(frames, &envelope));
  EXPECT_NE(shaped, plain);
  // Above 4.5 kHz the synthesis has nothing: what is there is rounding
  // noise, and the shaping leaves no more of it there than plain rounding,
  // above 8 kHz as well: within what one noisy measure of 8 frames spreads
  // (5 % over 1044 bins, 15 % over 484).
  const std::size_t begin = 2 * kOutputBytesPerFrame, length = 8 * kOutputBytesPerFrame;
  for (const auto& [low_hz, spread] : {std::pair{4500.0, 1.05}, std::pair{8000.0, 1.15}}) {
    EXPECT_LT(BandPower(shaped, begin, length, low_hz, 11025.0), spread * BandPower(plain, begin, length, low_hz, 11025.0))
        << low_hz;
  }
}

}  // namespace
}  // namespace speech_codec
