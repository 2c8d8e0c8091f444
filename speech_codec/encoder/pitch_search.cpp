#include "encoder/pitch_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/adaptive_codebook.h"
#include "common/codec_layout.h"
#include "common/float_lanes.h"
#include "common/pitch_lag.h"
#include "encoder/best_candidates.h"

namespace speech_codec {
namespace {

constexpr float kMaxAdaptiveGain = 1.2f;

constexpr int kOpenLoopLags = kMaxPitchLag - kMinPitchLag + 1;
// The open-loop sums over all lags take every fourth sample: the weighted
// speech is smooth enough for that to find the best lag of each range
// within a sample or two, and the lags around it are then scored on every
// sample.
constexpr int kOpenLoopStep = 4;
constexpr int kOpenLoopRefinement = 2;  // lags either side
constexpr int kMaxOpenLoopLength = kFrameSamples;

// The lags in lanes of four: slot q holds the lag kMaxPitchLag - q, so that
// the slots read speech in ascending order; the last lanes, past the
// shortest lag, are scored and left unused.
constexpr int kOpenLoopVectors = (kOpenLoopLags + 3) / 4;

// Normalised correlations correlation / sqrt(energy), lane by lane: the
// correctly rounded square root and quotient of each lane.
Float4 Normalise(Float4 correlation, Float4 energy) {
  // max(1, energy) is energy unless energy < 1, as std::max(energy, 1.0f).
  return correlation / SquareRoot(Max(Broadcast(1.0f), energy));
}

// The speech of one estimate from kMaxPitchLag samples back, and the
// squares of its samples, which every lag's energy sums again and again.
struct OpenLoopHistory {
  static constexpr int kSize = (kMaxPitchLag + kMaxOpenLoopLength + 3) / 4 * 4;
  alignas(16) float sample[kSize];
  alignas(16) float square[kSize];

  OpenLoopHistory(const float* speech, int length) {
    const int count = kMaxPitchLag + length;
    std::copy(speech - kMaxPitchLag, speech + length, sample);
    std::fill(sample + count, sample + kSize, 0.0f);
    for (int m = 0; m < kSize; ++m) square[m] = sample[m] * sample[m];
  }
  const float* Speech() const { return sample + kMaxPitchLag; }
};

// Normalised correlation of speech[0 .. length) (every kOpenLoopStep-th
// sample) with the same samples at every lag from kMinPitchLag to
// kMaxPitchLag: normalised[kMaxPitchLag - lag]. Every lag's sums grow by one
// sample at a time, each in ascending order; a block of lag vectors is
// summed side by side in registers over all samples.
void ScoreOpenLoopLags(const OpenLoopHistory& history, int length,
                       float* normalised /* out, 4 * kOpenLoopVectors */) {
  constexpr int kBlock = 4;
  static_assert(kOpenLoopVectors % kBlock == 0);
  for (int v = 0; v < kOpenLoopVectors; v += kBlock) {
    Float4 correlation[kBlock] = {}, energy[kBlock] = {};
    for (int n = 0; n < length; n += kOpenLoopStep) {
      const Float4 current = Broadcast(history.Speech()[n]);
      for (int k = 0; k < kBlock; ++k) {
        const int past = n + 4 * (v + k);  // what slot 4 (v + k) reads at n
        correlation[k] += current * Load4(history.sample + past);
        energy[k] += Load4(history.square + past);
      }
    }
    for (int k = 0; k < kBlock; ++k) {
      const Float4 lanes = Normalise(correlation[k], energy[k]);
      Store4(normalised + 4 * (v + k), lanes);
    }
  }
}

struct LagScore {
  int lag = kMinPitchLag;
  float normalised = -1.0f;
};

struct LagRange {
  int low, high;
};

// Three octave-like ranges, the shortest lags first.
constexpr int kOpenLoopRanges = 3;
constexpr std::array<LagRange, kOpenLoopRanges> kOpenLoopRange = {{{kMinPitchLag, 39}, {40, 79}, {80, kMaxPitchLag}}};

// The lag of range with the best normalised correlation, the first of
// equals (low when none is above -1).
int BestInRange(const float* normalised /* by slot */, LagRange range) {
  LagScore best;
  best.lag = range.low;
  for (int lag = range.low; lag <= range.high; ++lag) {
    const float value = normalised[kMaxPitchLag - lag];
    if (value > best.normalised) best = {lag, value};
  }
  return best.lag;
}

// The best lag so far by correlation^2 / energy among positive
// correlations (any lag beats none), with its filtered vector.
struct LagMatch {
  int lag_thirds = -1;
  float correlation = 0.0f;
  float energy = 1.0f;
  float filtered[kSubframeSamples];
};

// Takes the lag whose filtered vector has this correlation with the target
// and this energy when it beats the best so far; true when it did.
bool Consider(float correlation, float energy, const float* filtered_vector, int lag_thirds, LagMatch& best) {
  energy = std::max(energy, 1e-3f);
  const bool better = best.lag_thirds < 0 ||
                      (correlation > 0.0f && (best.correlation <= 0.0f || correlation * correlation * best.energy >
                                                                             best.correlation * best.correlation * energy));
  if (better) {
    best.lag_thirds = lag_thirds;
    best.correlation = correlation;
    best.energy = energy;
    std::copy(filtered_vector, filtered_vector + kSubframeSamples, best.filtered);
  }
  return better;
}

// Scores the filtered vector of one lag against the target; true when it
// became the best.
bool Score(const float* target, const float* filtered_vector, int lag_thirds, LagMatch& best) {
  float correlation = 0.0f, energy = 0.0f;
  for (int n = 0; n < kSubframeSamples; ++n) {
    correlation += target[n] * filtered_vector[n];
    energy += filtered_vector[n] * filtered_vector[n];
  }
  return Consider(correlation, energy, filtered_vector, lag_thirds, best);
}

float Dot(const float* x, const float* y) {
  float sum = 0.0f;
  for (int n = 0; n < kSubframeSamples; ++n) sum += x[n] * y[n];
  return sum;
}

// correlation^2 / energy of a vector with the target, 0 when the
// correlation is not positive: how much of the target it can remove.
float MatchScore(const float* target, const float* vector) {
  const float correlation = Dot(vector, target);
  return correlation > 0.0f ? correlation * correlation / std::max(Dot(vector, vector), 1e-3f) : 0.0f;
}

// Short whole lags kept for the exact score, by a score that needs no
// convolution.
constexpr int kKeptShortLags = 2;

// Whole lags scored together: their filtered vectors first, then all their
// sums side by side, each in ascending order as Score sums it, so that the
// chains of adds overlap; then the lags are considered in ascending order.
constexpr int kLagBlock = 8;

// Scores the whole lags first..last. A lag of a subframe or more reads past
// excitation only, so its filtered vector is the previous lag's delayed by
// one sample plus the response to the one sample that enters: 40 products
// instead of a convolution. A shorter lag repeats its vector within the
// subframe; those are ranked by correlation^2 / energy of the unfiltered
// vector (the correlation through the backward-filtered target), and only
// the best few are filtered and scored exactly.
void TryWholeLags(const float* excitation, const float* target, const float* backward,
                  const float* impulse_response, int first, int last, LagMatch& best) {
  constexpr int L = kSubframeSamples;
  float filtered_vector[L], vector[L];
  std::array<int, kKeptShortLags> short_lags;
  std::array<float, kKeptShortLags> short_scores;
  short_scores.fill(-1.0f);
  short_lags.fill(-1);
  for (int lag = first; lag <= std::min(last, L - 1); ++lag) {
    for (int n = 0; n < L; ++n) vector[n] = n < lag ? excitation[n - lag] : vector[n - lag];
    const float score = MatchScore(backward, vector);
    if (!(score > short_scores.back())) continue;
    InsertAmongBest(short_scores, short_lags, score, lag);
  }
  // Lanes past the last lag of a block are summed too, but not considered.
  float block[kLagBlock][L] = {};
  for (int block_first = std::max(first, L); block_first <= last; block_first += kLagBlock) {
    const int count = std::min(kLagBlock, last - block_first + 1);
    for (int i = 0; i < count; ++i) {
      const int lag = block_first + i;
      float* filtered = block[i];
      if (lag > first && lag - 1 >= L) {
        const float* previous = i > 0 ? block[i - 1] : block[kLagBlock - 1];
        const float entering = excitation[-lag];
        for (int n = L - 1; n > 0; --n) filtered[n] = previous[n - 1] + entering * impulse_response[n];
        filtered[0] = entering * impulse_response[0];
      } else {
        ConvolveSubframe(excitation - lag, impulse_response, filtered);
      }
    }
    float correlation[kLagBlock] = {}, energy[kLagBlock] = {};
    for (int n = 0; n < L; ++n) {
      for (int i = 0; i < kLagBlock; ++i) {
        correlation[i] += target[n] * block[i][n];
        energy[i] += block[i][n] * block[i][n];
      }
    }
    for (int i = 0; i < count; ++i) {
      Consider(correlation[i], energy[i], block[i], kLagResolution * (block_first + i), best);
    }
    // The next block's first vector follows from this block's last.
    if (count < kLagBlock) break;
  }
  for (const int lag : short_lags) {
    if (lag < 0) continue;
    for (int n = 0; n < L; ++n) vector[n] = n < lag ? excitation[n - lag] : vector[n - lag];
    ConvolveSubframe(vector, impulse_response, filtered_vector);
    Score(target, filtered_vector, kLagResolution * lag, best);
  }
}

// The best lag of every range within refinement of its coarse lag, scored
// on every sample. The sums of a window of neighbouring lags run side by
// side in lanes, and the windows of the ranges beside each other, each sum
// in ascending order; each window's candidates are then compared in
// ascending order.
std::array<LagScore, kOpenLoopRanges> Refine(const OpenLoopHistory& history, int length,
                                             const std::array<int, kOpenLoopRanges>& coarse) {
  constexpr int kWindow = 2 * kOpenLoopRefinement + 1;
  constexpr int kWindowVectors = (kWindow + 3) / 4;  // the lanes past the window unused
  int first[kOpenLoopRanges], last[kOpenLoopRanges], oldest[kOpenLoopRanges];
  for (int r = 0; r < kOpenLoopRanges; ++r) {
    const LagRange range = kOpenLoopRange[r];
    first[r] = std::max(range.low, coarse[r] - kOpenLoopRefinement);
    last[r] = std::min(range.high, coarse[r] + kOpenLoopRefinement);
    // Lane q holds the lag oldest - q. Every range is wider than the window,
    // so the window lies inside the range and reads no further back than it.
    oldest[r] = std::min(first[r] + kWindow - 1, range.high);
  }
  Float4 correlation[kOpenLoopRanges][kWindowVectors] = {}, energy[kOpenLoopRanges][kWindowVectors] = {};
  for (int n = 0; n < length; ++n) {
    const Float4 current = Broadcast(history.Speech()[n]);
    for (int r = 0; r < kOpenLoopRanges; ++r) {
      const int start = kMaxPitchLag - oldest[r] + n;
      for (int k = 0; k < kWindowVectors; ++k) {
        correlation[r][k] += current * Load4(history.sample + start + 4 * k);
        energy[r][k] += Load4(history.square + start + 4 * k);
      }
    }
  }
  std::array<LagScore, kOpenLoopRanges> best;
  for (int r = 0; r < kOpenLoopRanges; ++r) {
    float normalised[4 * kWindowVectors];
    for (int k = 0; k < kWindowVectors; ++k) {
      const Float4 lanes = Normalise(correlation[r][k], energy[r][k]);
      Store4(normalised + 4 * k, lanes);
    }
    for (int candidate = first[r]; candidate <= last[r]; ++candidate) {
      const float value = normalised[oldest[r] - candidate];
      if (value > best[r].normalised) best[r] = {candidate, value};
    }
  }
  return best;
}

}  // namespace

int OpenLoopPitch(const float* weighted_speech, int length) {
  // Best lag in each range; a shorter lag wins when it scores nearly as
  // well, which avoids doubling the pitch period.
  const OpenLoopHistory history(weighted_speech, length);
  alignas(16) float normalised[4 * kOpenLoopVectors];
  ScoreOpenLoopLags(history, length, normalised);
  std::array<int, kOpenLoopRanges> coarse;
  for (int r = 0; r < kOpenLoopRanges; ++r) coarse[r] = BestInRange(normalised, kOpenLoopRange[r]);
  const std::array<LagScore, kOpenLoopRanges> refined = Refine(history, length, coarse);
  LagScore chosen = refined[kOpenLoopRanges - 1];
  for (int r = kOpenLoopRanges - 2; r >= 0; --r) {
    if (refined[r].normalised >= 0.85f * chosen.normalised) chosen = refined[r];
  }
  return chosen.lag;
}

namespace {

// Whether any of the subframe's values is infinite or NaN: then one of them
// times zero is NaN, where for every finite value it is a zero.
bool AnyNotFinite(const float* values) {
  Float4 products{};
  for (int g = 0; g < kSubframeSamples / 4; ++g) products += Load4(values + 4 * g) * Broadcast(0.0f);
  return AnyLane(products != products);
}

// Which groups the steps 4 c .. 4 c + 3 of SumInGroups add to.
enum class GroupsOfSteps {
  kAll,
  kAllButLastC,   // groups 0 .. kGroups - 1 - c
  kAllButFirstC,  // groups c .. kGroups - 1
};

// Ten sums of four lanes each, sums[g] for outputs 4 g .. 4 g + 3, grown
// by term(step, g) over the steps 0 .. L - 1 in ascending order. The loops
// unroll in full, so that every sum stays in a register.
template <GroupsOfSteps kGroupsOfSteps, typename Term>
void SumInGroups(Term term, float* out) {
  constexpr int kGroups = kSubframeSamples / 4;
  Float4 sum[kGroups] = {};
  #pragma GCC unroll 10
  for (int c = 0; c < kGroups; ++c) {
    #pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      #pragma GCC unroll 16
      for (int g = kGroupsOfSteps == GroupsOfSteps::kAllButFirstC ? c : 0;
           g < (kGroupsOfSteps == GroupsOfSteps::kAllButLastC ? kGroups - c : kGroups); ++g) {
        sum[g] += term(4 * c + i, g);
      }
    }
  }
  std::memcpy(out, sum, sizeof sum);
}

// The backward filter's sums; with kAllTerms false, the terms that
// multiply a zero after the target are left out (see BackwardFilter).
template <bool kAllTerms>
void BackwardFilterSums(const float* target, const float* h, float* backward) {
  constexpr int L = kSubframeSamples;
  float padded[2 * L];
  std::copy(target, target + L, padded);
  std::fill(padded + L, padded + 2 * L, 0.0f);
  SumInGroups<kAllTerms ? GroupsOfSteps::kAll : GroupsOfSteps::kAllButLastC>(
      [&](int m, int g) { return Load4(padded + 4 * g + m) * Broadcast(h[m]); }, backward);
}

// The convolution's sums; with kAllTerms false, the terms that multiply a
// zero before the response are left out (see ConvolveSubframe).
template <bool kAllTerms>
void ConvolveSums(const float* x, const float* h, float* y) {
  constexpr int L = kSubframeSamples;
  float padded[2 * L];
  std::fill(padded, padded + L, 0.0f);
  std::copy(h, h + L, padded + L);
  // padded[L - k + n]: h[n - k]
  SumInGroups<kAllTerms ? GroupsOfSteps::kAll : GroupsOfSteps::kAllButFirstC>(
      [&](int k, int g) { return Broadcast(x[k]) * Load4(padded + L - k + 4 * g); }, y);
}

}  // namespace

void BackwardFilter(const float* target, const float* h, float* backward) {
  // Every output's sum grows by one term of h at a time, so each runs over
  // m in ascending order while the outputs, four to a lane group, stay in
  // registers. Zeros after the target let every pass cover all outputs.
  // Output n has no terms of the target past m = L - 1 - n, so from each
  // fourth m on the last group that still has any is left out: the terms
  // left out are zero times h[m], zeros at the end of a sum, which add
  // nothing, unless h holds an infinity or NaN.
  if (AnyNotFinite(h)) {
    BackwardFilterSums<true>(target, h, backward);
  } else {
    BackwardFilterSums<false>(target, h, backward);
  }
}

void ConvolveSubframe(const float* x, const float* h, float* y) {
  // Every output's sum grows by one input sample at a time, so each runs
  // over k in ascending order while the outputs, four to a lane group, stay
  // in registers. Zeros before the response let every pass cover all
  // outputs. Output n has no terms of the response past k = n, so from
  // each fourth k on the first group that still has any is left out: the
  // terms left out are x[k] times zero, zeros at the end of a sum, which add
  // nothing, unless x holds an infinity or NaN.
  if (AnyNotFinite(x)) {
    ConvolveSums<true>(x, h, y);
  } else {
    ConvolveSums<false>(x, h, y);
  }
}

AdaptiveChoice SearchAdaptiveCodebook(float* excitation, const float* target, const float* impulse_response,
                                      int first_lag_thirds, int last_lag_thirds, float* filtered) {
  first_lag_thirds = std::max(first_lag_thirds, kMinLagThirds);
  last_lag_thirds = std::min(last_lag_thirds, kMaxLagThirds);
  float backward[kSubframeSamples];
  BackwardFilter(target, impulse_response, backward);
  LagMatch best;
  // Whole lags first, then the thirds next to the best of them: the match
  // varies smoothly with the lag, so the best fraction lies within two
  // thirds of the best whole lag. The fractions are ranked by their
  // correlation with the target through the backward-filtered target (their
  // filtered energies differ little from the whole lag's), and only the
  // best of them is filtered and scored exactly.
  const int first_whole = (first_lag_thirds + kLagResolution - 1) / kLagResolution;
  const int last_whole = last_lag_thirds / kLagResolution;
  TryWholeLags(excitation, target, backward, impulse_response, first_whole, last_whole, best);
  if (best.lag_thirds < 0) {
    BuildAdaptiveVector(excitation, first_lag_thirds, kSubframeSamples);
    float filtered_vector[kSubframeSamples];
    ConvolveSubframe(excitation, impulse_response, filtered_vector);
    Score(target, filtered_vector, first_lag_thirds, best);
  }
  const int centre = best.lag_thirds;
  // Above the fractional range only whole lags can be coded.
  auto codable = [&](int lag) { return lag >= first_lag_thirds && lag <= last_lag_thirds && lag < kFractionalLagEndThirds; };
  int best_fraction = -1;
  float best_fraction_correlation = 0.0f;
  for (const int offset : {-2, -1, 1, 2}) {
    const int lag = centre + offset;
    if (!codable(lag)) continue;
    BuildAdaptiveVector(excitation, lag, kSubframeSamples);
    const float correlation = Dot(excitation, backward);
    if (correlation > best_fraction_correlation) {
      best_fraction_correlation = correlation;
      best_fraction = lag;
    }
  }
  if (best_fraction >= 0 && best_fraction_correlation > best.correlation) {
    BuildAdaptiveVector(excitation, best_fraction, kSubframeSamples);
    float filtered_vector[kSubframeSamples];
    ConvolveSubframe(excitation, impulse_response, filtered_vector);
    Score(target, filtered_vector, best_fraction, best);
  }
  BuildAdaptiveVector(excitation, best.lag_thirds, kSubframeSamples);
  std::copy(best.filtered, best.filtered + kSubframeSamples, filtered);
  const float gain = std::clamp(best.correlation / best.energy, 0.0f, kMaxAdaptiveGain);
  return {best.lag_thirds, gain};
}

namespace {

AdaptiveChoice SearchWindow(float* excitation, const float* target, const float* impulse_response, int centre_lag,
                            float* filtered) {
  return SearchAdaptiveCodebook(excitation, target, impulse_response,
                                kLagResolution * (centre_lag - kClosedLoopReach) - 2,
                                kLagResolution * (centre_lag + kClosedLoopReach) + 2, filtered);
}

}  // namespace

AdaptiveChoice SearchAroundOpenLoopLag(float* excitation, const float* target, const float* impulse_response,
                                       int open_loop_lag, float* filtered) {
  const AdaptiveChoice choice = SearchWindow(excitation, target, impulse_response, open_loop_lag, filtered);
  if (choice.lag_thirds != kMinLagThirds) return choice;
  float doubled_filtered[kSubframeSamples];
  const AdaptiveChoice doubled =
      SearchWindow(excitation, target, impulse_response, 2 * kMinPitchLag, doubled_filtered);
  if (MatchScore(target, doubled_filtered) > MatchScore(target, filtered)) {
    std::copy(doubled_filtered, doubled_filtered + kSubframeSamples, filtered);
    return doubled;
  }
  BuildAdaptiveVector(excitation, choice.lag_thirds, kSubframeSamples);
  return choice;
}

}  // namespace speech_codec
