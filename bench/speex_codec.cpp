// Speex narrowband: 160-sample frames; the quality setting is the one whose
// bit rate the library reports as 8000 bit/s.
#include <speex/speex.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "reference_codecs.h"
#include "reference_rows.h"

namespace bench {
namespace {

constexpr int kFrameSamples = 160;
constexpr int kTargetBitRate = 8000;
// Ample room: at 8000 bit/s a 20 ms frame takes 160 bits, or 20 bytes.
constexpr std::size_t kMaxPacketBytes = 200;

// Returns the lowest quality setting that gives the target rate.
int QualityForTargetRate() {
  // The library reports a bit rate only for an existing encoder, so a throwaway one is made to try
  // the settings on.
  void* probe = speex_encoder_init(&speex_nb_mode);
  if (probe == nullptr) throw std::runtime_error("Speex: the encoder cannot be made");
  int found = -1;
  for (int quality = 0; quality <= 10 && found < 0; ++quality) {
    int setting = quality;
    int rate = 0;
    speex_encoder_ctl(probe, SPEEX_SET_QUALITY, &setting);
    speex_encoder_ctl(probe, SPEEX_GET_BITRATE, &rate);
    if (rate == kTargetBitRate) found = quality;
  }
  // Destroyed before the check below, so the throw leaks nothing.
  speex_encoder_destroy(probe);
  if (found < 0) throw std::runtime_error("Speex: no quality setting gives 8000 bit/s");
  return found;
}

// Owns one library encoder and its bit buffer for its whole life. The encoder state carries over
// from frame to frame, so a stream's frames must come in order through the same object.
class SpeexEncoder final : public FrameEncoder {
 public:
  explicit SpeexEncoder(int quality) : state_(speex_encoder_init(&speex_nb_mode)) {
    // Thrown before bits_ is set up; the destructor does not run for a half-built object, and
    // there is no state to free.
    if (state_ == nullptr) throw std::runtime_error("Speex: the encoder cannot be made");
    speex_encoder_ctl(state_, SPEEX_SET_QUALITY, &quality);
    speex_bits_init(&bits_);
  }
  ~SpeexEncoder() override {
    speex_bits_destroy(&bits_);
    speex_encoder_destroy(state_);
  }

  // pcm must hold exactly 160 samples, as the copy fills a fixed array and the library reads all
  // of it.
  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    std::array<spx_int16_t, kFrameSamples> frame;  // the library wants a writable frame
    std::copy(pcm.begin(), pcm.end(), frame.begin());
    // Without the reset, this packet would also contain the bits of earlier frames.
    speex_bits_reset(&bits_);
    speex_encode_int(state_, frame.data(), &bits_);
    // Returns the bytes actually written, which packet.size() caps.
    return static_cast<std::size_t>(
        speex_bits_write(&bits_, reinterpret_cast<char*>(packet.data()), static_cast<int>(packet.size())));
  }

 private:
  void* state_;
  SpeexBits bits_;
};

class SpeexDecoder final : public FrameDecoder {
 public:
  SpeexDecoder() : state_(speex_decoder_init(&speex_nb_mode)) {
    if (state_ == nullptr) throw std::runtime_error("Speex: the decoder cannot be made");
    // Switches on the decoder's perceptual enhancement, which alters the decoded sound and so the
    // scores.
    int enhance = 1;
    speex_decoder_ctl(state_, SPEEX_SET_ENH, &enhance);
    speex_bits_init(&bits_);
  }
  ~SpeexDecoder() override {
    speex_bits_destroy(&bits_);
    speex_decoder_destroy(state_);
  }

  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    // Replaces whatever the previous packet left in the buffer.
    speex_bits_read_from(&bits_, reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
    // The library is given no output length: output must have room for a full frame of 160
    // samples.
    speex_decode_int(state_, &bits_, output.data());
  }

 private:
  void* state_;
  SpeexBits bits_;
};

}  // namespace

// The quality is searched for once and captured by value, so the encoder factory does not depend
// on this function's locals. Each factory call builds a new object with fresh state.
Codec MakeSpeexCodec() {
  const int quality = QualityForTargetRate();
  return ReferenceCodec("Speex NB q" + std::to_string(quality), kFrameSamples, kMaxPacketBytes,
                        [quality] { return std::make_unique<SpeexEncoder>(quality); },
                        [] { return std::make_unique<SpeexDecoder>(); });
}

}  // namespace bench
