#include "output/noise_shaping_quantiser.h"

#include <algorithm>
#include <cmath>

#include "common/portable_math.h"

namespace speech_codec {
namespace {
constexpr double kOutputRate = 22050.0;
constexpr double kZeroFrequenciesHz[2] = {1500.0, 3300.0};
constexpr double kZeroRadius = 0.9;  // below 1: less in-band depth, less hiss
constexpr float kInputPerStep = 256.0f;  // one 8-bit step in 16-bit units
}  // namespace

NoiseShapingQuantiser::NoiseShapingQuantiser() {
  // (1 - 2 r cos w1 z^-1 + r^2 z^-2)(1 - 2 r cos w2 z^-1 + r^2 z^-2)
  const double c1 = -2.0 * kZeroRadius * PortableCosine(2.0 * kPi * kZeroFrequenciesHz[0] / kOutputRate);
  const double c2 = -2.0 * kZeroRadius * PortableCosine(2.0 * kPi * kZeroFrequenciesHz[1] / kOutputRate);
  const double r2 = kZeroRadius * kZeroRadius;
  noise_filter_ = {static_cast<float>(c1 + c2), static_cast<float>(2.0 * r2 + c1 * c2),
                   static_cast<float>(r2 * (c1 + c2)), static_cast<float>(r2 * r2)};
}

void NoiseShapingQuantiser::Process(std::span<const float, kOutputBytesPerFrame> samples,
                                    std::span<std::uint8_t, kOutputBytesPerFrame> output) {
  for (int n = 0; n < kOutputBytesPerFrame; ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      past_errors_.fill(0.0f);
      continue;
    }
    float wanted = value / kInputPerStep;
    for (int k = 0; k < kOrder; ++k) wanted += noise_filter_[k] * past_errors_[k];
    if (!(wanted == wanted)) wanted = 0.0f;
    wanted = std::clamp(wanted, -200.0f, 200.0f);
    const float level = std::clamp(std::nearbyint(wanted), -128.0f, 127.0f);
    // After clipping the error can be large; bounding it keeps the feedback
    // loop stable.
    const float error = std::clamp(level - wanted, -1.0f, 1.0f);
    for (int k = kOrder - 1; k > 0; --k) past_errors_[k] = past_errors_[k - 1];
    past_errors_[0] = error;
    output[n] = static_cast<std::uint8_t>(static_cast<int>(level) + 128);
  }
}

}  // namespace speech_codec
