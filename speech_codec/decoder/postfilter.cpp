#include "decoder/postfilter.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {
constexpr float kNumeratorGamma = 0.65f;
constexpr float kDenominatorGamma = 0.75f;
constexpr float kTiltGamma = 0.8f;
constexpr float kGainSmoothing = 0.9f;
constexpr int kTiltResponseLength = 20;
}  // namespace

void Postfilter::ProcessSubframe(const float* synthesis, const LpcCoefficients& lpc, float* output) {
  constexpr int L = kSubframeSamples;
  const LpcCoefficients numerator = BandwidthExpand(lpc, kNumeratorGamma);
  const LpcCoefficients denominator = BandwidthExpand(lpc, kDenominatorGamma);

  float residual[L];
  AnalysisFilter(numerator, synthesis, residual, L, numerator_memory_, true);

  // Short-term stage.
  float shaped[L];
  SynthesisFilter(denominator, residual, shaped, L, denominator_memory_, true, 65536.0f);

  // Tilt compensation from the first correlation of the short-term stage's
  // impulse response.
  float response[kTiltResponseLength];
  ImpulseResponse(numerator, denominator, response, kTiltResponseLength);
  float r0 = 0.0f, r1 = 0.0f;
  for (int n = 0; n < kTiltResponseLength; ++n) r0 += response[n] * response[n];
  for (int n = 1; n < kTiltResponseLength; ++n) r1 += response[n] * response[n - 1];
  const float tilt = r1 > 0.0f ? -kTiltGamma * r1 / std::max(r0, 1e-6f) : 0.0f;
  // The filter states in locals while the loops run: output might alias
  // them for all the compiler knows, and it would store them every sample.
  float previous = tilt_memory_;
  for (int n = 0; n < L; ++n) {
    const float value = shaped[n];
    shaped[n] = value + tilt * previous;
    previous = value;
  }
  tilt_memory_ = previous;

  // Gain control: the output keeps the synthesis energy.
  float input_energy = 0.0f, output_energy = 0.0f;
  for (int n = 0; n < L; ++n) {
    input_energy += synthesis[n] * synthesis[n];
    output_energy += shaped[n] * shaped[n];
  }
  const float target_gain =
      output_energy > 1e-3f ? std::min(std::sqrt(input_energy / output_energy), 4.0f) : 0.0f;
  float gain = smoothed_gain_;
  for (int n = 0; n < L; ++n) {
    gain = kGainSmoothing * gain + (1.0f - kGainSmoothing) * target_gain;
    output[n] = gain * shaped[n];
  }
  smoothed_gain_ = gain;
}

}  // namespace speech_codec
