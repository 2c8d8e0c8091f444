// The speech codec's frame-level interface, beneath the library's eight
// operations: 20 ms frames of 160 samples at 8000 Hz, coded in 20 bytes, and an
// output stage that turns the 8 kHz synthesis into 22050 Hz 8-bit samples.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace speech_codec {

inline constexpr int kFrameSamples = 160;         // 20 ms at 8000 Hz
inline constexpr int kFrameBytes = 20;            // 8 kbit/s
inline constexpr int kOutputBytesPerFrame = 441;  // 20 ms at 22050 Hz, 8 bits

// The decoded spectral envelope of one frame: for each of its four 5 ms
// subframes the coefficients a_1 .. a_10 of the LPC polynomial
// A(z) = 1 + sum a_k z^-k at 8000 Hz, whose synthesis filter 1/A(z) shaped
// that subframe.
inline constexpr int kEnvelopeSubframes = 4;
inline constexpr int kEnvelopeOrder = 10;
using SpectralEnvelope = std::array<std::array<float, kEnvelopeOrder>, kEnvelopeSubframes>;

class Encoder {
 public:
  Encoder();
  ~Encoder();
  // in: 160 samples; out: the frame's 20 bytes. No lookahead beyond the frame.
  void EncodeFrame(std::span<const std::int16_t, kFrameSamples> pcm,
                   std::span<std::uint8_t, kFrameBytes> frame);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Decoder {
 public:
  Decoder();
  ~Decoder();
  // in: any 20 bytes (corrupt ones too); out: 160 samples of 8 kHz synthesis.
  void DecodeFrame(std::span<const std::uint8_t, kFrameBytes> frame,
                   std::span<std::int16_t, kFrameSamples> synthesis);
  // The envelope of the frame last decoded (before the first: flat).
  const SpectralEnvelope& Envelope() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Resamples the 8 kHz synthesis to 22050 Hz, continuous across frames, and
// rounds it to unsigned 8-bit samples. With the frame's envelope, the
// rounding noise of speech loud enough to mask it is shaped to lie under the
// speech's own spectrum; quiet passages, and every frame without an
// envelope, are rounded plainly to the nearest step. No lookahead: each
// frame's output depends on that frame and the ones before it.
class OutputStage {
 public:
  OutputStage();
  ~OutputStage();
  void ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                    const SpectralEnvelope& envelope, std::span<std::uint8_t, kOutputBytesPerFrame> output);
  void ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                    std::span<std::uint8_t, kOutputBytesPerFrame> output);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace speech_codec
