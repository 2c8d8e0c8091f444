// The public decoder: packed frames in, 16-bit synthesis out.
#include <algorithm>

#include "common/bit_packing.h"
#include "common/portable_math.h"
#include "decoder/decoder_core.h"
#include "speech_codec.h"

namespace speech_codec {

// The core carries the history from frame to frame, so one stream needs one Decoder; the envelope
// stays zero until a frame is decoded.
struct Decoder::State {
  DecoderCore core{TrainedTables()};
  SpectralEnvelope envelope{};
};

Decoder::Decoder() : state_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;

void Decoder::DecodeFrame(std::span<const std::uint8_t, kFrameBytes> frame,
                          std::span<std::int16_t, kFrameSamples> synthesis) {
  std::array<float, kFrameSamples> decoded;
  state_->core.DecodeFrame(UnpackFrame(frame), decoded);
  SaturateToSamples(decoded, synthesis);
  static_assert(kEnvelopeSubframes == kSubframes && kEnvelopeOrder == kLpcOrder);
  for (int s = 0; s < kSubframes; ++s) {
    // Read after the core's DecodeFrame, which fills these filters.
    const LpcCoefficients& lpc = state_->core.SubframeLpc()[s];
    // Skips the leading 1, so entry 0 of the envelope is a1.
    std::copy(lpc.begin() + 1, lpc.end(), state_->envelope[s].begin());
  }
}

// The reference is into the state: the next DecodeFrame overwrites what it shows.
const SpectralEnvelope& Decoder::Envelope() const { return state_->envelope; }

}  // namespace speech_codec
