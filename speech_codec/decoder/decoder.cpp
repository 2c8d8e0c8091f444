// The public decoder: packed frames in, 16-bit synthesis out.
#include "common/bit_packing.h"
#include "common/portable_math.h"
#include "decoder/decoder_core.h"
#include "speech_codec.h"

namespace speech_codec {

struct Decoder::State {
  DecoderCore core{TrainedTables()};
};

Decoder::Decoder() : state_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;

void Decoder::DecodeFrame(std::span<const std::uint8_t, kFrameBytes> frame,
                          std::span<std::int16_t, kFrameSamples> synthesis) {
  std::array<float, kFrameSamples> decoded;
  state_->core.DecodeFrame(UnpackFrame(frame), decoded);
  for (int n = 0; n < kFrameSamples; ++n) synthesis[n] = SaturateToSample(decoded[n]);
}

}  // namespace speech_codec
