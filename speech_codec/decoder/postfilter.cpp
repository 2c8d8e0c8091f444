#include "decoder/postfilter.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {
constexpr float kNumeratorGamma = 0.65f;
constexpr float kDenominatorGamma = 0.75f;
constexpr float kTiltGamma = 0.8f;
constexpr float kLongTermGamma = 0.3f;
constexpr float kVoicingThreshold = 0.5f;  // squared normalised correlation
constexpr float kGainSmoothing = 0.9f;
constexpr int kTiltResponseLength = 20;
}  // namespace

void Postfilter::ProcessSubframe(const float* synthesis, const LpcCoefficients& lpc, int pitch_lag, float* output) {
  constexpr int L = kSubframeSamples;
  constexpr int kHistory = kMaxPitchLag + 1;
  const LpcCoefficients numerator = BandwidthExpand(lpc, kNumeratorGamma);
  const LpcCoefficients denominator = BandwidthExpand(lpc, kDenominatorGamma);

  // Residual of the weighted numerator, appended to its history.
  std::copy(residual_history_.begin() + L, residual_history_.end(), residual_history_.begin());
  float* residual = residual_history_.data() + kHistory;
  AnalysisFilter(numerator, synthesis, residual, L, numerator_memory_, true);

  // Long-term stage around the coded lag.
  int best_lag = std::clamp(pitch_lag, kMinPitchLag, kMaxPitchLag);
  float best_correlation = 0.0f, best_energy = 1.0f;
  for (int lag = std::max(kMinPitchLag, pitch_lag - 1); lag <= std::min(kMaxPitchLag + 1, pitch_lag + 1); ++lag) {
    float correlation = 0.0f, energy = 0.0f;
    for (int n = 0; n < L; ++n) {
      correlation += residual[n] * residual[n - lag];
      energy += residual[n - lag] * residual[n - lag];
    }
    if (correlation > 0.0f && correlation * correlation * best_energy > best_correlation * best_correlation * std::max(energy, 1.0f)) {
      best_correlation = correlation;
      best_energy = std::max(energy, 1.0f);
      best_lag = lag;
    }
  }
  float current_energy = 1.0f;
  for (int n = 0; n < L; ++n) current_energy += residual[n] * residual[n];
  float long_term_gain = 0.0f;
  if (best_correlation > 0.0f &&
      best_correlation * best_correlation >= kVoicingThreshold * best_energy * current_energy) {
    long_term_gain = kLongTermGamma * std::min(best_correlation / best_energy, 1.0f);
  }
  float emphasised[L];
  const float normalise = 1.0f / (1.0f + long_term_gain);
  for (int n = 0; n < L; ++n) emphasised[n] = normalise * (residual[n] + long_term_gain * residual[n - best_lag]);

  // Short-term stage.
  float shaped[L];
  SynthesisFilter(denominator, emphasised, shaped, L, denominator_memory_, true, 65536.0f);

  // Tilt compensation from the first correlation of the short-term stage's
  // impulse response.
  float response[kTiltResponseLength];
  ImpulseResponse(numerator, denominator, response, kTiltResponseLength);
  float r0 = 0.0f, r1 = 0.0f;
  for (int n = 0; n < kTiltResponseLength; ++n) r0 += response[n] * response[n];
  for (int n = 1; n < kTiltResponseLength; ++n) r1 += response[n] * response[n - 1];
  const float tilt = r1 > 0.0f ? -kTiltGamma * r1 / std::max(r0, 1e-6f) : 0.0f;
  for (int n = 0; n < L; ++n) {
    const float value = shaped[n];
    shaped[n] = value + tilt * tilt_memory_;
    tilt_memory_ = value;
  }

  // Gain control: the output keeps the synthesis energy.
  float input_energy = 0.0f, output_energy = 0.0f;
  for (int n = 0; n < L; ++n) {
    input_energy += synthesis[n] * synthesis[n];
    output_energy += shaped[n] * shaped[n];
  }
  const float target_gain =
      output_energy > 1e-3f ? std::min(std::sqrt(input_energy / output_energy), 4.0f) : 0.0f;
  for (int n = 0; n < L; ++n) {
    smoothed_gain_ = kGainSmoothing * smoothed_gain_ + (1.0f - kGainSmoothing) * target_gain;
    output[n] = smoothed_gain_ * shaped[n];
  }
}

}  // namespace speech_codec
