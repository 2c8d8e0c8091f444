// The public output stage: 8 kHz synthesis to 22050 Hz unsigned 8-bit.
#include "output/noise_shaping_quantiser.h"
#include "output/resampler.h"
#include "speech_codec.h"

namespace speech_codec {

struct OutputStage::State {
  Resampler resampler;
  NoiseShapingQuantiser quantiser;
};

OutputStage::OutputStage() : state_(std::make_unique<State>()) {}
OutputStage::~OutputStage() = default;

void OutputStage::ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                               std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  std::array<float, kFrameSamples> input;
  for (int n = 0; n < kFrameSamples; ++n) input[n] = synthesis[n];
  std::array<float, kOutputBytesPerFrame> resampled;
  state_->resampler.ProcessFrame(input, resampled);
  state_->quantiser.Process(resampled, output);
}

}  // namespace speech_codec
