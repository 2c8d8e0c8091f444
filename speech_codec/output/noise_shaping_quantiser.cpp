#include "output/noise_shaping_quantiser.h"

#include <algorithm>
#include <cmath>

#include "common/portable_math.h"

namespace speech_codec {
namespace {
constexpr double kOutputRate = 22050.0;
// Zeros of the noise transfer function: three pairs spread over the band.
constexpr double kZeroFrequenciesHz[] = {900.0, 2200.0, 3400.0};
// Radius of its poles: smaller gives more depth in the band and more hiss
// above it. 0.6 keeps the gain above 4.5 kHz near +10 dB (+16 dB with zeros
// alone) for about -14 dB of noise power in the band.
constexpr double kPoleRadius = 0.6;
constexpr float kInputPerStep = 256.0f;  // one 8-bit step in 16-bit units

// Coefficients 1, c_1 .. c_6 of the product of (1 - 2 r cos w z^-1 + r^2 z^-2)
// over the zero frequencies.
std::array<double, 7> SecondOrderProduct(double radius) {
  std::array<double, 7> poly{};
  poly[0] = 1.0;
  int degree = 0;
  for (double frequency : kZeroFrequenciesHz) {
    const double c = -2.0 * radius * PortableCosine(2.0 * kPi * frequency / kOutputRate);
    const double r2 = radius * radius;
    for (int k = degree + 2; k >= 2; --k) poly[k] += c * poly[k - 1] + r2 * poly[k - 2];
    poly[1] += c * poly[0];
    degree += 2;
  }
  return poly;
}
}  // namespace

NoiseShapingQuantiser::NoiseShapingQuantiser() {
  static_assert(std::size(kZeroFrequenciesHz) * 2 == kOrder);
  const auto zeros = SecondOrderProduct(1.0);
  const auto poles = SecondOrderProduct(kPoleRadius);
  for (int k = 0; k < kOrder; ++k) {
    error_weights_[k] = static_cast<float>(zeros[k + 1] - poles[k + 1]);
    pole_weights_[k] = static_cast<float>(poles[k + 1]);
  }
}

namespace {
// Rounds to the nearest integer, ties to even, for |value| < 2^22: adding
// 1.5 * 2^23 leaves no fraction bits, so the add itself rounds.
float RoundToInteger(float value) {
  constexpr float kShift = 12582912.0f;
  return (value + kShift) - kShift;
}
}  // namespace

void NoiseShapingQuantiser::Process(std::span<const float, kOutputBytesPerFrame> samples,
                                    std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  // The state in locals, newest first, so that the compiler keeps it in
  // registers across the loop instead of reloading what it just stored.
  constexpr int K = kOrder;
  float weight_e[K], weight_f[K], e[K], f[K];
  for (int k = 0; k < K; ++k) {
    weight_e[k] = error_weights_[k];
    weight_f[k] = pole_weights_[k];
    e[k] = past_errors_[k];
    f[k] = past_feedback_[k];
  }
  for (int n = 0; n < kOutputBytesPerFrame; ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      for (int k = 0; k < K; ++k) e[k] = f[k] = 0.0f;
      continue;
    }
    // Oldest terms first, so that only the last two adds wait for the
    // sample just quantised.
    float feedback = 0.0f;
    for (int k = K - 1; k >= 0; --k) {
      feedback += weight_e[k] * e[k];
      feedback -= weight_f[k] * f[k];
    }
    float wanted = value / kInputPerStep + feedback;
    if (!(wanted == wanted)) wanted = 0.0f;
    wanted = std::clamp(wanted, -200.0f, 200.0f);
    const float level = std::clamp(RoundToInteger(wanted), -128.0f, 127.0f);
    // After clipping the error can be large; bounding it (and the feedback
    // built from it, which the stable poles keep finite) keeps the loop
    // stable.
    const float error = std::clamp(level - wanted, -1.0f, 1.0f);
    for (int k = K - 1; k > 0; --k) {
      e[k] = e[k - 1];
      f[k] = f[k - 1];
    }
    e[0] = error;
    f[0] = std::clamp(feedback, -64.0f, 64.0f);
    output[n] = static_cast<std::uint8_t>(static_cast<int>(level) + 128);
  }
  for (int k = 0; k < K; ++k) {
    past_errors_[k] = e[k];
    past_feedback_[k] = f[k];
  }
}

}  // namespace speech_codec
