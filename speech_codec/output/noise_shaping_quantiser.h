// Rounding to unsigned 8-bit samples with error feedback: the output's
// rounding noise is the white quantisation error filtered by the noise
// transfer function H(z) = 1 + sum h_k z^-k that the caller gives for each
// run of samples (shaping_filter_design.h); an all-zero filter is plain
// rounding to the nearest step. The past errors carry over from run to run.
// Exact silence stays exact silence (128) and clears the feedback.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "output/shaping_filter_design.h"

namespace speech_codec {

class NoiseShapingQuantiser {
 public:
  // samples: in, on the 16-bit scale; output: out, as many bytes.
  void Process(std::span<const float> samples, const ShapingFilter& filter, std::span<std::uint8_t> output);

 private:
  void RoundPlainly(std::span<const float> samples, std::span<std::uint8_t> output);
  void RoundShaped(std::span<const float> samples, const ShapingFilter& filter, std::span<std::uint8_t> output);

  std::array<float, kShapingOrder> past_errors_{};  // newest first
};

}  // namespace speech_codec
