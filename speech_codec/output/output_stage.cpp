// The public output stage: 8 kHz synthesis to 22050 Hz unsigned 8-bit, with
// the rounding noise of each subframe shaped by a filter designed from that
// subframe's envelope.
#include <algorithm>
#include <cmath>

#include "output/noise_shaping_quantiser.h"
#include "output/resampler.h"
#include "output/shaping_filter_design.h"
#include "speech_codec.h"

namespace speech_codec {
namespace {

constexpr int kSubframeSamples = kFrameSamples / kEnvelopeSubframes;
constexpr float kHalfStep = 128.0f;  // half an 8-bit step on the 16-bit scale

// The first output sample of a frame that belongs to each subframe: output
// j shows the input at j * 160 / 441 - kResamplerDelaySamples, so the first
// outputs of a frame still show the last subframe of the frame before.
constexpr int FirstOutputOf(int subframe) {
  const int numerator = (subframe * kSubframeSamples + kResamplerDelaySamples) * kOutputBytesPerFrame;
  return (numerator + kFrameSamples - 1) / kFrameSamples;
}

}  // namespace

struct OutputStage::State {
  // envelope: null when there is none, and every subframe is rounded plainly.
  void Process(std::span<const std::int16_t, kFrameSamples> synthesis, const SpectralEnvelope* envelope,
               std::span<std::uint8_t, kOutputBytesPerFrame> output);

  // samples: one run of the frame's output, rounded with filter.
  void QuantiseRun(std::span<const float> samples, const ShapingFilter& filter, std::span<std::uint8_t> output);

  Resampler resampler;
  NoiseShapingQuantiser quantiser;
  ShapingFilter previous_filter{};  // of the last subframe of the frame before
};

OutputStage::OutputStage() : state_(std::make_unique<State>()) {}
OutputStage::~OutputStage() = default;

void OutputStage::State::Process(std::span<const std::int16_t, kFrameSamples> synthesis,
                                 const SpectralEnvelope* envelope, std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  std::array<float, kFrameSamples> input;
  for (int n = 0; n < kFrameSamples; ++n) input[n] = synthesis[n];
  std::array<float, kOutputBytesPerFrame> resampled;
  resampler.ProcessFrame(input, resampled);

  std::array<ShapingFilter, kEnvelopeSubframes> filters{};
  if (envelope != nullptr) {
    std::array<float, kEnvelopeSubframes> powers;
    for (int s = 0; s < kEnvelopeSubframes; ++s) {
      float energy = 0.0f;
      for (int n = s * kSubframeSamples; n < (s + 1) * kSubframeSamples; ++n) energy += input[n] * input[n];
      powers[s] = energy / kSubframeSamples;
    }
    filters = DesignShapingFilters(*envelope, powers);
  }
  const std::span<const float> samples(resampled);
  const std::span<std::uint8_t> bytes(output);
  QuantiseRun(samples.first(FirstOutputOf(0)), previous_filter, bytes.first(FirstOutputOf(0)));
  for (int s = 0; s < kEnvelopeSubframes; ++s) {
    const int begin = FirstOutputOf(s);
    const int end = s + 1 < kEnvelopeSubframes ? FirstOutputOf(s + 1) : kOutputBytesPerFrame;
    QuantiseRun(samples.subspan(begin, end - begin), filters[s], bytes.subspan(begin, end - begin));
  }
  previous_filter = filters.back();
}

void OutputStage::State::QuantiseRun(std::span<const float> samples, const ShapingFilter& filter,
                                     std::span<std::uint8_t> output) {
  // A run that plain rounding turns into exact silence stays silent. A loud
  // run mostly shows itself within its first samples.
  const bool silent = std::ranges::none_of(samples, [](float value) { return std::abs(value) >= kHalfStep; });
  static const ShapingFilter kPlain{};
  quantiser.Process(samples, silent ? kPlain : filter, output);
}

void OutputStage::ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                               const SpectralEnvelope& envelope, std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  state_->Process(synthesis, &envelope, output);
}

void OutputStage::ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                               std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  state_->Process(synthesis, nullptr, output);
}

}  // namespace speech_codec
