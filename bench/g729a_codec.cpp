// G.729A through its fixed-point library: 80-sample frames in 10 bytes.
#include <memory>
#include <stdexcept>

#include "reference_codecs.h"
#include "reference_rows.h"

extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

namespace bench {
namespace {

constexpr int kFrameSamples = 80;
constexpr std::size_t kFrameBytes = 10;

class G729aEncoder final : public FrameEncoder {
 public:
  G729aEncoder() : state_(initBcg729EncoderChannel(0)) {
    if (state_ == nullptr) throw std::runtime_error("G.729A: the encoder cannot be made");
  }
  ~G729aEncoder() override { closeBcg729EncoderChannel(state_); }

  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    std::uint8_t length = 0;
    bcg729Encoder(state_, pcm.data(), packet.data(), &length);
    return length;
  }

 private:
  bcg729EncoderChannelContextStruct* state_;
};

class G729aDecoder final : public FrameDecoder {
 public:
  G729aDecoder() : state_(initBcg729DecoderChannel()) {
    if (state_ == nullptr) throw std::runtime_error("G.729A: the decoder cannot be made");
  }
  ~G729aDecoder() override { closeBcg729DecoderChannel(state_); }

  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    bcg729Decoder(state_, packet.data(), static_cast<std::uint8_t>(packet.size()), 0, 0, 0, output.data());
  }

 private:
  bcg729DecoderChannelContextStruct* state_;
};

}  // namespace

Codec MakeG729aCodec() {
  return ReferenceCodec("G.729A", kFrameSamples, kFrameBytes, [] { return std::make_unique<G729aEncoder>(); },
                        [] { return std::make_unique<G729aDecoder>(); });
}

}  // namespace bench
