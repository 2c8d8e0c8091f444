// The 8-bit output stage: rounds 16-bit-scaled samples to unsigned 8-bit
// with error feedback, so that the rounding noise is shaped away from the
// speech band (zeros of the noise transfer function near 1.5 and 3.3 kHz)
// into the band above 4 kHz, where the 8 kHz source has nothing. Exact
// silence stays exact silence (128) and clears the feedback.
#pragma once

#include <array>
#include <span>

#include "speech_codec.h"

namespace speech_codec {

class NoiseShapingQuantiser {
 public:
  NoiseShapingQuantiser();
  void Process(std::span<const float, kOutputBytesPerFrame> samples,
               std::span<std::uint8_t, kOutputBytesPerFrame> output);

 private:
  static constexpr int kOrder = 4;
  std::array<float, kOrder> noise_filter_{};  // noise transfer 1 + sum n_k z^-k
  std::array<float, kOrder> past_errors_{};   // newest first
};

}  // namespace speech_codec
