#include "output/resampler.h"

#include <algorithm>
#include <cmath>

#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr double kCutoffHz = 3700.0;
constexpr double kInputRate = 8000.0;
constexpr double kKaiserBeta = 6.0;

// Modified Bessel function I0 by its power series.
double BesselI0(double x) {
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// For output j of a frame: the newest input sample it uses and the weights
// of that sample and the 15 before it.
struct Phases {
  std::array<int, kOutputBytesPerFrame> newest{};
  std::array<std::array<float, kResamplerTaps>, kOutputBytesPerFrame> taps{};
  Phases() {
    const double bandwidth = 2.0 * kCutoffHz / kInputRate;
    const double window_norm = BesselI0(kKaiserBeta);
    for (int j = 0; j < kOutputBytesPerFrame; ++j) {
      const int numerator = j * kFrameSamples;
      newest[j] = numerator / kOutputBytesPerFrame;
      const double position = numerator / double(kOutputBytesPerFrame);
      std::array<double, kResamplerTaps> weights{};
      double sum = 0.0;
      for (int k = 0; k < kResamplerTaps; ++k) {
        const int input_index = newest[j] - k;
        const double t = position - kResamplerDelaySamples - input_index;  // in (-8, 8)
        const double ratio = t / kResamplerHalfTaps;
        const double window = ratio * ratio < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / window_norm : 0.0;
        const double x = kPi * bandwidth * t;
        const double sinc = x == 0.0 ? 1.0 : PortableSine(x) / x;
        weights[k] = bandwidth * sinc * window;
        sum += weights[k];
      }
      // Unit gain at DC in every phase, so a constant stays constant.
      for (int k = 0; k < kResamplerTaps; ++k) taps[j][k] = static_cast<float>(weights[k] / sum);
    }
  }
};

const Phases& ResamplerPhases() {
  static const Phases phases;
  return phases;
}

}  // namespace

void Resampler::ProcessFrame(std::span<const float, kFrameSamples> input,
                             std::span<float, kOutputBytesPerFrame> output) {
  std::copy(buffer_.end() - kResamplerTaps, buffer_.end(), buffer_.begin());
  std::copy(input.begin(), input.end(), buffer_.begin() + kResamplerTaps);
  const Phases& phases = ResamplerPhases();
  const float* frame = buffer_.data() + kResamplerTaps;
  for (int j = 0; j < kOutputBytesPerFrame; ++j) {
    const float* newest = frame + phases.newest[j];
    const auto& taps = phases.taps[j];
    float sum = 0.0f;
    for (int k = 0; k < kResamplerTaps; ++k) sum += taps[k] * newest[-k];
    output[j] = sum;
  }
}

}  // namespace speech_codec
