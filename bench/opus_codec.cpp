// Opus at 8000 Hz: 20 ms frames of 160 samples, hard CBR at 8000 bit/s
// (20 bytes a frame), narrowband, voice application and signal.
#include <opus.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "reference_codecs.h"
#include "reference_rows.h"
#include "sample_rates.h"

namespace bench {
namespace {

constexpr int kFrameSamples = 160;
constexpr int kBitRate = 8000;
constexpr std::size_t kMaxPacketBytes = 1276;  // the format's largest frame

// Turns a libopus status into an exception. OPUS_OK is zero and errors are negative codes that
// opus_strerror puts into words, so calls that return a count on success must test the sign before
// coming here.
void Check(int result, const char* what) {
  if (result != OPUS_OK) throw std::runtime_error(std::string("Opus: ") + what + ": " + opus_strerror(result));
}

class OpusFrameEncoder final : public FrameEncoder {
 public:
  OpusFrameEncoder() {
    int error = OPUS_OK;
    // The encoder has to exist before any setting is made, and each setting is checked so that a
    // refused one stops the run instead of scoring Opus in another mode.
    state_ = opus_encoder_create(kSpeechRate, 1, OPUS_APPLICATION_VOIP, &error);
    Check(error, "the encoder cannot be made");
    Check(opus_encoder_ctl(state_, OPUS_SET_BITRATE(kBitRate)), "setting the bit rate");
    // With variable rate off, the bit rate sets the packet size, and the much larger packet buffer
    // is only an upper limit.
    Check(opus_encoder_ctl(state_, OPUS_SET_VBR(0)), "setting constant bit rate");
    Check(opus_encoder_ctl(state_, OPUS_SET_BANDWIDTH(OPUS_BANDWIDTH_NARROWBAND)), "setting narrowband");
    Check(opus_encoder_ctl(state_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE)), "setting the signal type");
    Check(opus_encoder_ctl(state_, OPUS_SET_COMPLEXITY(10)), "setting the complexity");
  }
  ~OpusFrameEncoder() override { opus_encoder_destroy(state_); }

  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    const opus_int32 bytes =
        opus_encode(state_, pcm.data(), kFrameSamples, packet.data(), static_cast<opus_int32>(packet.size()));
    // The sign is tested before the cast below, since a negative code made unsigned would pass as
    // a huge packet length.
    if (bytes < 0) Check(bytes, "encoding");
    return static_cast<std::size_t>(bytes);
  }

 private:
  OpusEncoder* state_ = nullptr;
};

class OpusFrameDecoder final : public FrameDecoder {
 public:
  OpusFrameDecoder() {
    int error = OPUS_OK;
    state_ = opus_decoder_create(kSpeechRate, 1, &error);
    Check(error, "the decoder cannot be made");
  }
  ~OpusFrameDecoder() override { opus_decoder_destroy(state_); }

  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    // The packet span must cover just the bytes Encode returned. The output size is the room per
    // channel, which for mono is the whole span, and the final 0 asks for no forward error
    // correction.
    const int samples = opus_decode(state_, packet.data(), static_cast<opus_int32>(packet.size()), output.data(),
                                    static_cast<int>(output.size()), 0);
    if (samples < 0) Check(samples, "decoding");
  }

 private:
  OpusDecoder* state_ = nullptr;
};

}  // namespace

Codec MakeOpusCodec() {
  // Only the two lambdas are stored here, so a libopus failure surfaces when one of them is run.
  return ReferenceCodec("Opus 8k CBR NB", kFrameSamples, kMaxPacketBytes,
                        [] { return std::make_unique<OpusFrameEncoder>(); },
                        [] { return std::make_unique<OpusFrameDecoder>(); });
}

}  // namespace bench
