// G.729A through its fixed-point library: 80-sample frames in 10 bytes.
#include <memory>
#include <span>
#include <vector>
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

// Owns one encoder channel of the library from construction to destruction. The channel carries
// state from frame to frame, so an object must see the frames of one stream in order.
class G729aEncoder final : public FrameEncoder {
 public:
  // The 0 turns voice activity detection off, so pauses are coded as full frames too.
  G729aEncoder() : state_(initBcg729EncoderChannel(0)) {
    if (state_ == nullptr) throw std::runtime_error("G.729A: the encoder cannot be made");
  }
  ~G729aEncoder() override { closeBcg729EncoderChannel(state_); }

  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    std::uint8_t length = 0;
    // The library is told no sizes: pcm must hold 80 samples and packet must have room for 10
    // bytes.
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
    // The three zeros say that the frame is not erased, not a silence descriptor and not an RFC
    // 3389 payload. 80 samples are written, so output must have room for them.
    bcg729Decoder(state_, packet.data(), static_cast<std::uint8_t>(packet.size()), 0, 0, 0, output.data());
  }

 private:
  bcg729DecoderChannelContextStruct* state_;
};

// y[n] = gain (b0 x[n] + b1 x[n-1] + b2 x[n-2]) + c1 y[n-1] + c2 y[n-2].
struct Biquad {
  // c1 and c2 are added, so they carry the opposite sign to the usual denominator coefficients.
  double b0, b1, b2, c1, c2, gain;
};

void Filter(std::vector<double>& signal, const Biquad& f) {
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  for (double& sample : signal) {
    const double y = f.gain * (f.b0 * sample + f.b1 * x1 + f.b2 * x2) + f.c1 * y1 + f.c2 * y2;
    // The older value moves on first, and x1 takes the input before sample is overwritten with the
    // result.
    x2 = x1;
    x1 = sample;
    y2 = y1;
    y1 = y;
    sample = y;
  }
}

// The codec's two fixed high-pass filters as its standard gives them: 140 Hz
// (with a halving) before the encoder, 100 Hz (with a doubling) after the
// decoder.
std::vector<double> ThroughFixedFilters(std::span<const double> speech) {
  std::vector<double> signal(speech.begin(), speech.end());
  // The halving lies in the b values, the doubling below in gain. At half the sampling rate the
  // two sections give about 0.486 and 1.943, together 0.94, so the level is nearly kept.
  Filter(signal, Biquad{0.46363718, -0.92724705, 0.46363718, 1.9059465, -0.9114024, 1.0});
  Filter(signal, Biquad{0.93980581, -1.8795834, 0.93980581, 1.9330735, -0.93589199, 2.0});
  return signal;
}

}  // namespace

Codec MakeG729aCodec() {
  Codec codec = ReferenceCodec("G.729A", kFrameSamples, kFrameBytes, [] { return std::make_unique<G729aEncoder>(); },
                               [] { return std::make_unique<G729aDecoder>(); });
  codec.decoders.front().fixed_filters =
      FixedFilters{RowLabel{"G.729A against its own high-passes", RowRole::kReferenceFiltered}, ThroughFixedFilters};
  return codec;
}

}  // namespace bench
