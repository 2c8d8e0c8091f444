// The speech codec's frame-level interface, beneath the library's eight
// operations: 20 ms frames of 160 samples at 8000 Hz, coded in 20 bytes, and an
// output stage that turns the 8 kHz synthesis into 22050 Hz 8-bit samples.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace speech_codec {

inline constexpr int kFrameSamples = 160;         // 20 ms at 8000 Hz
inline constexpr int kFrameBytes = 20;            // 8 kbit/s
inline constexpr int kOutputBytesPerFrame = 441;  // 20 ms at 22050 Hz, 8 bits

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

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Resamples the 8 kHz synthesis to 22050 Hz, continuous across frames, and
// rounds it to unsigned 8-bit samples.
class OutputStage {
 public:
  OutputStage();
  ~OutputStage();
  void ProcessFrame(std::span<const std::int16_t, kFrameSamples> synthesis,
                    std::span<std::uint8_t, kOutputBytesPerFrame> output);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace speech_codec
