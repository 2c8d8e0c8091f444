#include "common/adaptive_codebook.h"

#include <array>

#include "common/codec_layout.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kTaps = 2 * kLagInterpolationHalfTaps;  // k = -3 .. 4

// taps[phase][k + 3] weighs excitation[n - lag - k] for a lag of
// lag + phase / 3 samples.
struct InterpolationTaps {
  std::array<std::array<float, kTaps>, kLagResolution> taps{};
  InterpolationTaps() {
    const double half_width = kLagInterpolationHalfTaps + 0.5;
    for (int phase = 0; phase < kLagResolution; ++phase) {
      double sum = 0.0;
      std::array<double, kTaps> values{};
      for (int i = 0; i < kTaps; ++i) {
        // Distance from tap k to the wanted point, k - phase / 3; it stays inside the window's
        // half width of 4.5.
        const double t = (i - (kLagInterpolationHalfTaps - 1)) - phase / double(kLagResolution);
        const double sinc = t == 0.0 ? 1.0 : PortableSine(kPi * t) / (kPi * t);
        const double window = 0.5 * (1.0 + PortableCosine(kPi * t / half_width));
        values[i] = sinc * window;
        sum += values[i];
      }
      // Dividing by the sum keeps a constant excitation at its level.
      for (int i = 0; i < kTaps; ++i) taps[phase][i] = static_cast<float>(values[i] / sum);
    }
  }
};

const InterpolationTaps& Taps() {
  static const InterpolationTaps taps;
  return taps;
}

// Sample n of the output is the source at n - lag; with source == output a
// lag shorter than length repeats what was just written.
void Interpolate(const float* source, int lag_thirds, int length, float* output) {
  const int whole = lag_thirds / kLagResolution;
  const int phase = lag_thirds % kLagResolution;
  if (phase == 0) {
    for (int n = 0; n < length; ++n) output[n] = source[n - whole];
    return;
  }
  const auto& taps = Taps().taps[phase];
  for (int n = 0; n < length; ++n) {
    const float* centre = source + n - whole;
    float sum = 0.0f;
    for (int i = 0; i < kTaps; ++i) sum += taps[i] * centre[(kLagInterpolationHalfTaps - 1) - i];
    output[n] = sum;
  }
}

}  // namespace

void BuildAdaptiveVector(float* excitation, int lag_thirds, int length) {
  Interpolate(excitation, lag_thirds, length, excitation);
}

void DelayByLag(const float* signal, int lag_thirds, int length, float* delayed) {
  Interpolate(signal, lag_thirds, length, delayed);
}

}  // namespace speech_codec
