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

// The best lag so far by correlation^2 / energy among positive
// correlations (any lag beats none).
struct LagMatch {
  int lag_thirds = -1;
  float correlation = 0.0f;
  float energy = 1.0f;
};

void TryLag(float* excitation, const float* target, const float* impulse_response, int lag_thirds,
            LagMatch& best) {
  float filtered_vector[kSubframeSamples];
  BuildAdaptiveVector(excitation, lag_thirds, kSubframeSamples);
  ConvolveSubframe(excitation, impulse_response, filtered_vector);
  float correlation = 0.0f, energy = 0.0f;
  for (int n = 0; n < kSubframeSamples; ++n) {
    correlation += target[n] * filtered_vector[n];
    energy += filtered_vector[n] * filtered_vector[n];
  }
  energy = std::max(energy, 1e-3f);
  const bool better = best.lag_thirds < 0 ||
                      (correlation > 0.0f && (best.correlation <= 0.0f || correlation * correlation * best.energy >
                                                                             best.correlation * best.correlation * energy));
  if (better) best = {lag_thirds, correlation, energy};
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
  LagMatch best;
  // Whole lags first, then the thirds either side of the best of them: the
  // match varies smoothly with the lag, so the best fraction lies next to
  // the best whole lag.
  const int first_whole = (first_lag_thirds + kLagResolution - 1) / kLagResolution;
  const int last_whole = last_lag_thirds / kLagResolution;
  for (int whole = first_whole; whole <= last_whole; ++whole) {
    TryLag(excitation, target, impulse_response, kLagResolution * whole, best);
  }
  if (best.lag_thirds < 0) TryLag(excitation, target, impulse_response, first_lag_thirds, best);
  const int centre = best.lag_thirds;
  for (int offset = -(kLagResolution - 1); offset < kLagResolution; ++offset) {
    const int lag = centre + offset;
    // Above the fractional range only whole lags can be coded.
    if (offset == 0 || lag < first_lag_thirds || lag > last_lag_thirds || lag >= kFractionalLagEndThirds) continue;
    TryLag(excitation, target, impulse_response, lag, best);
  }
  BuildAdaptiveVector(excitation, best.lag_thirds, kSubframeSamples);
  ConvolveSubframe(excitation, impulse_response, filtered);
  const float gain = std::clamp(best.correlation / best.energy, 0.0f, kMaxAdaptiveGain);
  return {best.lag_thirds, gain};
}

}  // namespace speech_codec
