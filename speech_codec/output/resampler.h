// Resampler from 8000 Hz to 22050 Hz: 441 output samples per 160 input
// samples, so every 20 ms frame gives exactly 441 samples and the phase
// pattern repeats each frame. Each output sample is a windowed-sinc
// interpolation of the 48 input samples around it, long enough to keep the
// response flat to 3.6 kHz and the images from 4.4 kHz up about 80 dB down;
// with no lookahead this delays the signal by exactly kResamplerDelaySamples
// input samples (3 ms).
#pragma once

#include <array>
#include <span>

#include "speech_codec.h"

namespace speech_codec {

inline constexpr int kResamplerHalfTaps = 24;
inline constexpr int kResamplerTaps = 2 * kResamplerHalfTaps;
inline constexpr int kResamplerDelaySamples = kResamplerHalfTaps;  // at 8000 Hz

class Resampler {
 public:
  void ProcessFrame(std::span<const float, kFrameSamples> input,
                    std::span<float, kOutputBytesPerFrame> output);

 private:
  std::array<float, kResamplerTaps + kFrameSamples> buffer_{};
};

}  // namespace speech_codec
