#include "encoder/pitch_search.h"

#include <algorithm>
#include <cmath>

#include "common/adaptive_codebook.h"
#include "common/codec_layout.h"
#include "common/pitch_lag.h"

namespace speech_codec {
namespace {

constexpr float kMaxAdaptiveGain = 1.2f;

constexpr int kOpenLoopLags = kMaxPitchLag - kMinPitchLag + 1;
// The open-loop sums take every fourth sample: the weighted speech is
// smooth enough for that, and the closed-loop search refines the lag.
constexpr int kOpenLoopStep = 4;

// Normalised correlation correlation / sqrt(energy) of speech[0 .. length)
// (every kOpenLoopStep-th sample) with the same samples at every lag from kMinPitchLag to kMaxPitchLag:
// score[lag - kMinPitchLag]. Eight neighbouring lags are summed together,
// each over n in ascending order, so that their chains of adds overlap.
void ScoreOpenLoopLags(const float* speech, int length, float* score /* out, kOpenLoopLags */) {
  constexpr int kBlock = 8;
  for (int first = kMinPitchLag; first <= kMaxPitchLag; first += kBlock) {
    // The last block ends at the longest lag; it may repeat a few lags.
    const int lowest = std::min(first, kMaxPitchLag - kBlock + 1);
    // Column j holds the lag lowest + kBlock - 1 - j, so that it reads
    // speech in ascending order.
    const float* past = speech - (lowest + kBlock - 1);
    float correlation[kBlock] = {}, energy[kBlock] = {};
    for (int n = 0; n < length; n += kOpenLoopStep) {
      for (int j = 0; j < kBlock; ++j) {
        correlation[j] += speech[n] * past[n + j];
        energy[j] += past[n + j] * past[n + j];
      }
    }
    for (int j = 0; j < kBlock; ++j) {
      score[lowest + kBlock - 1 - j - kMinPitchLag] = correlation[j] / std::sqrt(std::max(energy[j], 1.0f));
    }
  }
}

struct LagScore {
  int lag = kMinPitchLag;
  float normalised = -1.0f;
};

LagScore BestInRange(const float* score, int low, int high) {
  LagScore best;
  best.lag = low;
  for (int lag = low; lag <= high; ++lag) {
    const float normalised = score[lag - kMinPitchLag];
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

// Scores the filtered vector of one lag against the target; true when it
// became the best.
bool Score(const float* target, const float* filtered_vector, int lag_thirds, LagMatch& best) {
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
  return better;
}

bool TryLag(float* excitation, const float* target, const float* impulse_response, int lag_thirds,
            LagMatch& best) {
  float filtered_vector[kSubframeSamples];
  BuildAdaptiveVector(excitation, lag_thirds, kSubframeSamples);
  ConvolveSubframe(excitation, impulse_response, filtered_vector);
  return Score(target, filtered_vector, lag_thirds, best);
}

// Scores the whole lags first..last. A lag of a subframe or more reads past
// excitation only, so its filtered vector is the previous lag's delayed by
// one sample plus the response to the one sample that enters: 40 products
// instead of a convolution.
void TryWholeLags(const float* excitation, const float* target, const float* impulse_response, int first,
                  int last, LagMatch& best) {
  float filtered_vector[kSubframeSamples], vector[kSubframeSamples];
  for (int lag = first; lag <= last; ++lag) {
    if (lag > first && lag - 1 >= kSubframeSamples) {
      const float entering = excitation[-lag];
      for (int n = kSubframeSamples - 1; n > 0; --n) {
        filtered_vector[n] = filtered_vector[n - 1] + entering * impulse_response[n];
      }
      filtered_vector[0] = entering * impulse_response[0];
    } else {
      // Shorter lags repeat the vector within the subframe.
      for (int n = 0; n < kSubframeSamples; ++n) vector[n] = n < lag ? excitation[n - lag] : vector[n - lag];
      ConvolveSubframe(vector, impulse_response, filtered_vector);
    }
    Score(target, filtered_vector, kLagResolution * lag, best);
  }
}

}  // namespace

int OpenLoopPitch(const float* weighted_speech, int length) {
  // Best lag in three octave-like ranges; a shorter lag wins when it scores
  // nearly as well, which avoids doubling the pitch period.
  float score[kOpenLoopLags];
  ScoreOpenLoopLags(weighted_speech, length, score);
  const LagScore low = BestInRange(score, kMinPitchLag, 39);
  const LagScore middle = BestInRange(score, 40, 79);
  const LagScore high = BestInRange(score, 80, kMaxPitchLag);
  LagScore chosen = high;
  if (middle.normalised >= 0.85f * chosen.normalised) chosen = middle;
  if (low.normalised >= 0.85f * chosen.normalised) chosen = low;
  return chosen.lag;
}

void ConvolveSubframe(const float* x, const float* h, float* y) {
  // Eight outputs at a time, each with its own sum over k = 0 .. n in that
  // order, so that the eight chains of adds overlap. The response is read
  // through a copy with zeros before it, which makes the terms beyond each
  // output's own n add nothing.
  constexpr int kBlock = 8;
  static_assert(kSubframeSamples % kBlock == 0);
  float padded[kBlock - 1 + kSubframeSamples] = {};
  std::copy(h, h + kSubframeSamples, padded + kBlock - 1);
  for (int n = 0; n < kSubframeSamples; n += kBlock) {
    float sum[kBlock] = {};
    for (int k = 0; k < n + kBlock; ++k) {
      const float* response = padded + kBlock - 1 + n - k;
      for (int j = 0; j < kBlock; ++j) sum[j] += x[k] * response[j];
    }
    std::copy(sum, sum + kBlock, y + n);
  }
}

AdaptiveChoice SearchAdaptiveCodebook(float* excitation, const float* target, const float* impulse_response,
                                      int first_lag_thirds, int last_lag_thirds, float* filtered) {
  first_lag_thirds = std::max(first_lag_thirds, kMinLagThirds);
  last_lag_thirds = std::min(last_lag_thirds, kMaxLagThirds);
  LagMatch best;
  // Whole lags first, then the thirds next to the best of them: the match
  // varies smoothly with the lag, so the best fraction lies beside the best
  // whole lag, and a third further only on the side that gained.
  const int first_whole = (first_lag_thirds + kLagResolution - 1) / kLagResolution;
  const int last_whole = last_lag_thirds / kLagResolution;
  TryWholeLags(excitation, target, impulse_response, first_whole, last_whole, best);
  if (best.lag_thirds < 0) TryLag(excitation, target, impulse_response, first_lag_thirds, best);
  const int centre = best.lag_thirds;
  // Above the fractional range only whole lags can be coded.
  auto codable = [&](int lag) { return lag >= first_lag_thirds && lag <= last_lag_thirds && lag < kFractionalLagEndThirds; };
  for (int side : {-1, 1}) {
    if (codable(centre + side) && TryLag(excitation, target, impulse_response, centre + side, best) &&
        codable(centre + 2 * side)) {
      TryLag(excitation, target, impulse_response, centre + 2 * side, best);
    }
  }
  BuildAdaptiveVector(excitation, best.lag_thirds, kSubframeSamples);
  ConvolveSubframe(excitation, impulse_response, filtered);
  const float gain = std::clamp(best.correlation / best.energy, 0.0f, kMaxAdaptiveGain);
  return {best.lag_thirds, gain};
}

}  // namespace speech_codec
