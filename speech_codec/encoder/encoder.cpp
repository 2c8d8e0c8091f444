// The public encoder: 16-bit samples in, packed frames out.
#include "encoder/encoder_core.h"
#include "common/bit_packing.h"
#include "speech_codec.h"

namespace speech_codec {

// Each call widens one frame to float, runs it through the core held here, whose filter and
// predictor memories carry over between frames, and packs the resulting parameters.
struct Encoder::State {
  EncoderCore core{TrainedTables()};
};

Encoder::Encoder() : state_(std::make_unique<State>()) {}
// Defaulted here because deleting the state needs State to be complete.
Encoder::~Encoder() = default;

void Encoder::EncodeFrame(std::span<const std::int16_t, kFrameSamples> pcm,
                          std::span<std::uint8_t, kFrameBytes> frame) {
  std::array<float, kFrameSamples> speech;
  // Samples keep their integer scale, so -32768 becomes -32768.0f; float holds every 16-bit value
  // exactly.
  for (int n = 0; n < kFrameSamples; ++n) speech[n] = pcm[n];
  PackFrame(state_->core.EncodeFrame(speech), frame);
}

}  // namespace speech_codec
