// The 8-bit output stage: rounds 16-bit-scaled samples to unsigned 8-bit
// with error feedback, so that the rounding noise is shaped away from the
// speech band into the band above 4 kHz, where the 8 kHz source has nothing.
// The noise transfer function B(z) / A(z) has its zeros on the unit circle
// inside the speech band and its poles at the same angles closer to the
// origin: that bounds its gain above 4 kHz (about +10 dB) instead of letting
// it peak near the top of the band as zeros alone would. Exact silence stays
// exact silence (128) and clears the feedback.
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
  static constexpr int kOrder = 6;
  // The noise transfer minus one, (B(z) - A(z)) / A(z), runs on the past
  // errors: feedback = sum error_weights_k e[n-k] - sum pole_weights_k
  // feedback[n-k], k = 1 .. kOrder.
  std::array<float, kOrder> error_weights_{};  // b_k - a_k
  std::array<float, kOrder> pole_weights_{};   // a_k
  std::array<float, kOrder> past_errors_{};    // newest first
  std::array<float, kOrder> past_feedback_{};  // newest first
};

}  // namespace speech_codec
