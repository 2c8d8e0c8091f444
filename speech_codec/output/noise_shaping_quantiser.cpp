#include "output/noise_shaping_quantiser.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {

constexpr float kStepsPerUnit = 1.0f / 256.0f;  // one 8-bit step is 256 on the 16-bit scale
// Inside this bound the clamps below cannot act: the level rounds to within
// the 8-bit range and its error is at most half a step.
constexpr float kUnclampedBound = 126.0f;

// Rounds to the nearest integer, ties to even, for |value| < 2^22: adding
// 1.5 * 2^23 leaves no fraction bits, so the add itself rounds.
float RoundToInteger(float value) {
  constexpr float kShift = 12582912.0f;
  return (value + kShift) - kShift;
}

}  // namespace

void NoiseShapingQuantiser::Process(std::span<const float> samples, const ShapingFilter& filter,
                                    std::span<std::uint8_t> output) {
  // The state in locals, newest first, so that the compiler keeps it in
  // registers across the loop.
  constexpr int K = kShapingOrder;
  float h[K], e[K];
  for (int k = 0; k < K; ++k) {
    h[k] = filter[k];
    e[k] = past_errors_[k];
  }
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      for (float& error : e) error = 0.0f;
      continue;
    }
    // Oldest terms first, so that only the last add waits for the sample
    // just quantised.
    float feedback = 0.0f;
    for (int k = K - 1; k >= 0; --k) feedback += h[k] * e[k];
    float wanted = value * kStepsPerUnit + feedback;
    float level, error;
    if (std::abs(wanted) < kUnclampedBound) {
      // Almost every sample: one well-predicted test keeps the clamps off
      // the path from one error to the next.
      level = RoundToInteger(wanted);
      error = level - wanted;
    } else {
      if (!(wanted == wanted)) wanted = 0.0f;
      wanted = std::clamp(wanted, -200.0f, 200.0f);
      level = std::clamp(RoundToInteger(wanted), -128.0f, 127.0f);
      // After clipping the error can be large; bounding it keeps the
      // feedback, a finite sum of past errors, bounded too.
      error = std::clamp(level - wanted, -1.0f, 1.0f);
    }
    for (int k = K - 1; k > 0; --k) e[k] = e[k - 1];
    e[0] = error;
    output[n] = static_cast<std::uint8_t>(static_cast<int>(level) + 128);
  }
  for (int k = 0; k < K; ++k) past_errors_[k] = e[k];
}

}  // namespace speech_codec
