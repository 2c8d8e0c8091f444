#include "encoder/lsf_quantisation.h"

#include <algorithm>
#include <limits>

#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kStage1Candidates = 6;

template <typename Codebook>
int NearestSplit(const Codebook& codebook, const float* target, const float* weights, float* error_out) {
  int best = 0;
  float best_error = std::numeric_limits<float>::max();
  for (int index = 0; index < kLsfSplitSize; ++index) {
    float error = 0.0f;
    for (int i = 0; i < kLsfLowSplit; ++i) {
      const float d = target[i] - codebook[index][i];
      error += weights[i] * d * d;
    }
    if (error < best_error) {
      best_error = error;
      best = index;
    }
  }
  *error_out = best_error;
  return best;
}

}  // namespace

LsfVector LsfWeights(const LsfVector& lsf) {
  LsfVector weights;
  for (int i = 0; i < kLpcOrder; ++i) {
    const float below = i == 0 ? lsf[0] : lsf[i] - lsf[i - 1];
    const float above = i == kLpcOrder - 1 ? static_cast<float>(kPi) - lsf[i] : lsf[i + 1] - lsf[i];
    const float gap = std::max(std::min(below, above), 0.01f);
    weights[i] = 1.0f / gap;
  }
  return weights;
}

void QuantiseLsfResidual(const LsfQuantiserTables& tables, const LsfVector& target,
                         const LsfVector& weights, FrameParameters& parameters) {
  // First stage: the few nearest vectors.
  std::array<int, kStage1Candidates> candidates{};
  std::array<float, kStage1Candidates> candidate_errors;
  candidate_errors.fill(std::numeric_limits<float>::max());
  for (int index = 0; index < kLsfStage1Size; ++index) {
    float error = 0.0f;
    for (int i = 0; i < kLpcOrder; ++i) {
      const float d = target[i] - tables.stage1[index][i];
      error += weights[i] * d * d;
    }
    if (error >= candidate_errors.back()) continue;
    int slot = kStage1Candidates - 1;
    while (slot > 0 && candidate_errors[slot - 1] > error) {
      candidate_errors[slot] = candidate_errors[slot - 1];
      candidates[slot] = candidates[slot - 1];
      --slot;
    }
    candidate_errors[slot] = error;
    candidates[slot] = index;
  }
  // Later stages: the halves are independent under a diagonal weighting.
  float best_total = std::numeric_limits<float>::max();
  for (int c = 0; c < kStage1Candidates; ++c) {
    LsfVector rest;
    for (int i = 0; i < kLpcOrder; ++i) rest[i] = target[i] - tables.stage1[candidates[c]][i];
    std::array<std::uint16_t, kLsfSplits> splits{};
    float total = 0.0f;
    for (int half = 0; half < 2; ++half) {
      const int offset = half * kLsfLowSplit;
      const auto& stage2 = half == 0 ? tables.stage2_low : tables.stage2_high;
      const auto& stage3 = half == 0 ? tables.stage3_low : tables.stage3_high;
      float error2 = 0.0f, error3 = 0.0f;
      const int index2 = NearestSplit(stage2, rest.data() + offset, weights.data() + offset, &error2);
      float after2[kLsfLowSplit];
      for (int i = 0; i < kLsfLowSplit; ++i) after2[i] = rest[offset + i] - stage2[index2][i];
      const int index3 = NearestSplit(stage3, after2, weights.data() + offset, &error3);
      splits[half] = static_cast<std::uint16_t>(index2);
      splits[2 + half] = static_cast<std::uint16_t>(index3);
      total += error3;
    }
    if (total < best_total) {
      best_total = total;
      parameters.lsf_stage1 = static_cast<std::uint16_t>(candidates[c]);
      parameters.lsf_splits = splits;
    }
  }
}

}  // namespace speech_codec
