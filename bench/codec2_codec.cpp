// Codec2 in its 3200 bit/s mode: 160-sample frames in 8 bytes.
#include <codec2.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "reference_codecs.h"
#include "reference_rows.h"

namespace bench {
namespace {

constexpr int kFrameSamples = 160;

// Lets unique_ptr free the library's state through codec2_destroy, so each state has exactly one
// owner.
struct Codec2Deleter {
  void operator()(CODEC2* state) const { codec2_destroy(state); }
};
using Codec2State = std::unique_ptr<CODEC2, Codec2Deleter>;

// Fails here rather than in the middle of a run: Encode's fixed array relies on the library using
// the same frame length as kFrameSamples.
Codec2State MakeState() {
  Codec2State state(codec2_create(CODEC2_MODE_3200));
  if (!state) throw std::runtime_error("Codec2: the 3200 bit/s mode cannot be made");
  if (codec2_samples_per_frame(state.get()) != kFrameSamples) {
    throw std::runtime_error("Codec2: the 3200 bit/s mode does not use 160-sample frames");
  }
  return state;
}

class Codec2Encoder final : public FrameEncoder {
 public:
  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    // pcm may hold at most 160 samples, as the copy below is not bounded by the array.
    std::array<short, kFrameSamples> frame;  // the library wants a writable frame
    std::copy(pcm.begin(), pcm.end(), frame.begin());
    codec2_encode(state_.get(), packet.data(), frame.data());
    return static_cast<std::size_t>(codec2_bytes_per_frame(state_.get()));
  }

 private:
  // Each encoder owns its state, which carries over from frame to frame, so a new file needs a new
  // encoder.
  Codec2State state_ = MakeState();
};

class Codec2Decoder final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    codec2_decode(state_.get(), output.data(), packet.data());
  }

 private:
  Codec2State state_ = MakeState();
};

}  // namespace

Codec MakeCodec2Codec() {
  // This state exists only to be asked for the packet size and is freed at the end of the
  // statement.
  const std::size_t frame_bytes = static_cast<std::size_t>(codec2_bytes_per_frame(MakeState().get()));
  return ReferenceCodec("Codec2 3200", kFrameSamples, frame_bytes, [] { return std::make_unique<Codec2Encoder>(); },
                        [] { return std::make_unique<Codec2Decoder>(); });
}

}  // namespace bench
