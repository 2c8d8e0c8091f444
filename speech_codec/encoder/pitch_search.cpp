#include "encoder/pitch_search.h"

#include <algorithm>
#include <cmath>

#include "common/adaptive_codebook.h"
#include "common/codec_layout.h"
#include "common/pitch_lag.h"

namespace speech_codec {
namespace {

constexpr float kMaxAdaptiveGain = 1.2f;

struct LagScore {
  int lag = kMinPitchLag;
  float normalised = -1.0f;
};

LagScore BestInRange(const float* speech, int length, int low, int high) {
  LagScore best;
  best.lag = low;
  for (int lag = low; lag <= high; ++lag) {
    float correlation = 0.0f, energy = 0.0f;
    const float* past = speech - lag;
    for (int n = 0; n < length; ++n) {
      correlation += speech[n] * past[n];
      energy += past[n] * past[n];
    }
    const float normalised = correlation / std::sqrt(std::max(energy, 1.0f));
    if (normalised > best.normalised) {
      best.normalised = normalised;
      best.lag = lag;
    }
  }
  return best;
}

}  // namespace

int OpenLoopPitch(const float* weighted_speech, int length) {
  // Best lag in three octave-like ranges; a shorter lag wins when it scores
  // nearly as well, which avoids doubling the pitch period.
  const LagScore low = BestInRange(weighted_speech, length, kMinPitchLag, 39);
  const LagScore middle = BestInRange(weighted_speech, length, 40, 79);
  const LagScore high = BestInRange(weighted_speech, length, 80, kMaxPitchLag);
  LagScore chosen = high;
  if (middle.normalised >= 0.85f * chosen.normalised) chosen = middle;
  if (low.normalised >= 0.85f * chosen.normalised) chosen = low;
  return chosen.lag;
}

void ConvolveSubframe(const float* x, const float* h, float* y) {
  for (int n = 0; n < kSubframeSamples; ++n) {
    float sum = 0.0f;
    for (int k = 0; k <= n; ++k) sum += x[k] * h[n - k];
    y[n] = sum;
  }
}

AdaptiveChoice SearchAdaptiveCodebook(float* excitation, const float* target, const float* impulse_response,
                                      int first_lag_thirds, int last_lag_thirds, float* filtered) {
  first_lag_thirds = std::max(first_lag_thirds, kMinLagThirds);
  last_lag_thirds = std::min(last_lag_thirds, kMaxLagThirds);
  int best_lag = first_lag_thirds;
  float best_correlation = 0.0f, best_energy = 1.0f;
  bool have_best = false;
  for (int lag = first_lag_thirds; lag <= last_lag_thirds; ++lag) {
    // Above the fractional range only whole lags can be coded.
    if (lag >= kFractionalLagEndThirds && lag % kLagResolution != 0) continue;
    float vector[kSubframeSamples], filtered_vector[kSubframeSamples];
    BuildAdaptiveVector(excitation, lag, kSubframeSamples);
    std::copy(excitation, excitation + kSubframeSamples, vector);
    ConvolveSubframe(vector, impulse_response, filtered_vector);
    float correlation = 0.0f, energy = 0.0f;
    for (int n = 0; n < kSubframeSamples; ++n) {
      correlation += target[n] * filtered_vector[n];
      energy += filtered_vector[n] * filtered_vector[n];
    }
    energy = std::max(energy, 1e-3f);
    // Maximise correlation^2 / energy among positive correlations.
    const bool better = !have_best || (correlation > 0.0f && (best_correlation <= 0.0f ||
                                                              correlation * correlation * best_energy >
                                                                  best_correlation * best_correlation * energy));
    if (better) {
      have_best = true;
      best_lag = lag;
      best_correlation = correlation;
      best_energy = energy;
    }
  }
  BuildAdaptiveVector(excitation, best_lag, kSubframeSamples);
  ConvolveSubframe(excitation, impulse_response, filtered);
  const float gain = std::clamp(best_correlation / best_energy, 0.0f, kMaxAdaptiveGain);
  return {best_lag, gain};
}

}  // namespace speech_codec
