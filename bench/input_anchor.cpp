/*
 * Copies samples into a packet byte for byte and back, so this coding loses nothing. AnchorEncoder
 * writes the packet, AnchorDecoder reads it through AnchorFrame, and MakeInputAnchor joins both
 * into a Codec with a single decoder.
 */
#include "input_anchor.h"

#include <cstring>
#include <memory>

#include "sample_rates.h"

namespace bench {
namespace {

class AnchorEncoder final : public FrameEncoder {
 public:
  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    // The size is fixed: pcm must hold at least 160 samples and packet at least 320 bytes. Samples
    // keep the machine's own byte order, which AnchorFrame relies on.
    std::memcpy(packet.data(), pcm.data(), kAnchorPacketBytes);
    return kAnchorPacketBytes;
  }
};

class AnchorDecoder final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    const auto frame = AnchorFrame(packet);
    std::copy(frame.begin(), frame.end(), output.begin());
  }
};

}  // namespace

std::array<std::int16_t, kAnchorFrameSamples> AnchorFrame(std::span<const std::uint8_t> packet) {
  std::array<std::int16_t, kAnchorFrameSamples> frame{};
  // Copied rather than cast, since a byte buffer need not be aligned for 16-bit values.
  std::memcpy(frame.data(), packet.data(), kAnchorPacketBytes);
  return frame;
}

Codec MakeInputAnchor() {
  DecoderVariant plain{kSpeechRate, kAnchorFrameSamples, [] { return std::make_unique<AnchorDecoder>(); },
                       std::nullopt, RowLabel{"input + plain 8-bit", RowRole::kAnchor}};
  return Codec{.name = "input",
               .frame_samples = kAnchorFrameSamples,
               .max_packet_bytes = kAnchorPacketBytes,
               .anchor = true,
               .make_encoder = [] { return std::make_unique<AnchorEncoder>(); },
               .decoders = {std::move(plain)}};
}

}  // namespace bench
