#include "encoder/lsf_quantisation.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "common/portable_math.h"
#include "encoder/best_candidates.h"
#include "encoder/branch_free_minimum.h"

namespace speech_codec {
namespace {

constexpr int kStage1Candidates = 6;
constexpr int kStage3Candidates = 3;

// Weighted squared errors of every entry of a codebook held component by
// component, over components first .. first + count - 1, each summed over
// the components in ascending order.
template <std::size_t Size>
std::array<float, Size> WeightedErrors(const std::array<std::array<float, Size>, kLpcOrder>& codebook, int first,
                                       int count, const float* target, const float* weights) {
  // A block of entries at a time, summed over all components in locals
  // that stay in registers, before the block is stored.
  constexpr std::size_t kBlock = 16;
  static_assert(Size % kBlock == 0);
  std::array<float, Size> errors;
  for (std::size_t start = 0; start < Size; start += kBlock) {
    float sum[kBlock] = {};
    for (int i = 0; i < count; ++i) {
      const float t = target[i], w = weights[i];
      const float* component = codebook[first + i].data() + start;
      for (std::size_t j = 0; j < kBlock; ++j) {
        const float d = t - component[j];
        sum[j] += w * d * d;
      }
    }
    std::copy(sum, sum + kBlock, errors.begin() + start);
  }
  return errors;
}

// The entry of smallest error (the first of equals): the smallest value,
// then the first entry that holds it.
int Nearest(const std::array<float, kLsfSplitSize>& errors, float* best_error) {
  const float least = Smallest<kLsfSplitSize>(errors.data());
  int best = 0;
  while (best < kLsfSplitSize - 1 && !(errors[best] == least)) ++best;
  *best_error = least;
  return best;
}

template <typename Split>
void CopySplit(const Split& low, const Split& high, std::array<std::array<float, kLsfSplitSize>, kLpcOrder>& out) {
  for (int index = 0; index < kLsfSplitSize; ++index) {
    for (int i = 0; i < kLsfLowSplit; ++i) {
      out[i][index] = low[index][i];
      out[kLsfLowSplit + i][index] = high[index][i];
    }
  }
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

LsfQuantiser::LsfQuantiser(const LsfQuantiserTables& tables) : tables_(tables) {
  for (int index = 0; index < kLsfStage1Size; ++index) {
    for (int i = 0; i < kLpcOrder; ++i) stage1_[i][index] = tables.stage1[index][i];
  }
  CopySplit(tables.stage2_low, tables.stage2_high, stage2_);
  CopySplit(tables.stage3_low, tables.stage3_high, stage3_);
}

void LsfQuantiser::Quantise(const LsfVector& target, const LsfVector& weights, FrameParameters& parameters) const {
  const LsfQuantiserTables& tables = tables_;
  // First stage: the few nearest vectors.
  const std::array<float, kLsfStage1Size> stage1_errors =
      WeightedErrors(stage1_, 0, kLpcOrder, target.data(), weights.data());
  std::array<int, kStage1Candidates> candidates{};
  std::array<float, kStage1Candidates> candidate_errors;
  candidate_errors.fill(std::numeric_limits<float>::max());
  // Most blocks of entries hold none better than the last one kept, which
  // their branch-free minimum shows at a glance.
  constexpr int kBlock = 16;
  static_assert(kLsfStage1Size % kBlock == 0);
  for (int start = 0; start < kLsfStage1Size; start += kBlock) {
    if (!(Smallest<kBlock>(stage1_errors.data() + start) < candidate_errors.back())) continue;
    for (int index = start; index < start + kBlock; ++index) {
      const float error = stage1_errors[index];
      if (error < candidate_errors.back()) {
        InsertAmongBest(candidate_errors, candidates, error, index, std::less<float>());
      }
    }
  }
  // Later stages: the halves are independent under a diagonal weighting.
  // Stage 2 for every candidate; stage 3 only for the few whose error after
  // stage 2 is smallest, since stage 3 seldom reorders candidates far apart.
  struct Path {
    LsfVector rest;  // what is left after stages 1 and 2
    std::array<std::uint16_t, kLsfSplits> splits{};
    float error = 0.0f;
  };
  std::array<Path, kStage1Candidates> paths;
  for (int c = 0; c < kStage1Candidates; ++c) {
    Path& path = paths[c];
    for (int half = 0; half < 2; ++half) {
      const int offset = half * kLsfLowSplit;
      const auto& stage2 = half == 0 ? tables.stage2_low : tables.stage2_high;
      float before2[kLsfLowSplit];
      for (int i = 0; i < kLsfLowSplit; ++i) before2[i] = target[offset + i] - tables.stage1[candidates[c]][offset + i];
      float error2 = 0.0f;
      const int index2 =
          Nearest(WeightedErrors(stage2_, offset, kLsfLowSplit, before2, weights.data() + offset), &error2);
      for (int i = 0; i < kLsfLowSplit; ++i) path.rest[offset + i] = before2[i] - stage2[index2][i];
      path.splits[half] = static_cast<std::uint16_t>(index2);
      path.error += error2;
    }
  }
  std::array<int, kStage1Candidates> order;
  for (int c = 0; c < kStage1Candidates; ++c) order[c] = c;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return paths[a].error < paths[b].error; });
  float best_total = std::numeric_limits<float>::max();
  for (int k = 0; k < kStage3Candidates; ++k) {
    Path& path = paths[order[k]];
    float total = 0.0f;
    for (int half = 0; half < 2; ++half) {
      const int offset = half * kLsfLowSplit;
      float error3 = 0.0f;
      const int index3 =
          Nearest(WeightedErrors(stage3_, offset, kLsfLowSplit, path.rest.data() + offset, weights.data() + offset),
                  &error3);
      path.splits[2 + half] = static_cast<std::uint16_t>(index3);
      total += error3;
    }
    if (total < best_total) {
      best_total = total;
      parameters.lsf_stage1 = static_cast<std::uint16_t>(candidates[order[k]]);
      parameters.lsf_splits = path.splits;
    }
  }
}

}  // namespace speech_codec
