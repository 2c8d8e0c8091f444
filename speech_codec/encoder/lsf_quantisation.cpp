#include "encoder/lsf_quantisation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "common/float_lanes.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kStage1Candidates = 6;
constexpr int kStage3Candidates = 3;

// Vectors of four entries whose errors are summed side by side: enough
// independent chains of adds to keep the adders busy, few enough to stay in
// registers.
constexpr std::size_t kBlockVectors = 8;

// The first stage's short list, best first, in two vectors of lanes: each
// offered entry goes into its place without a branch. Lane i takes the one
// before it when the entry beats that, else the entry when it beats lane
// i's: the list shifts by one from the entry's place on, after equal
// errors, and stays as it was when the entry beats none.
struct ShortList {
  static_assert(kStage1Candidates <= 8);
  Float4 errors[2] = {Broadcast(std::numeric_limits<float>::max()), Broadcast(std::numeric_limits<float>::max())};
  Int4 items[2] = {};

  Float4 Last() const { return Broadcast(errors[(kStage1Candidates - 1) / 4][(kStage1Candidates - 1) % 4]); }

  void Offer(float error, int item) {
    const Float4 none_before = Broadcast(-std::numeric_limits<float>::infinity());
    const Float4 before[2] = {__builtin_shufflevector(errors[0], none_before, 4, 0, 1, 2),
                              __builtin_shufflevector(errors[0], errors[1], 3, 4, 5, 6)};
    const Int4 items_before[2] = {__builtin_shufflevector(items[0], items[0], 0, 0, 1, 2),
                                  __builtin_shufflevector(items[0], items[1], 3, 4, 5, 6)};
    const Float4 offered = Broadcast(error);
    const Int4 entry = Int4{} + item;
    for (int h = 0; h < 2; ++h) {
      const Int4 beats_before = offered < before[h];
      const Int4 beats_here = offered < errors[h];
      items[h] = beats_before ? items_before[h] : (beats_here ? entry : items[h]);
      errors[h] = beats_before ? before[h] : (beats_here ? offered : errors[h]);
    }
  }
};

// Weighted squared errors of the entries of vectors v .. v + kBlockVectors - 1
// of a codebook held component by component, over components first ..
// first + kCount - 1 (target and weights broadcast, one per component), each
// summed over the components in ascending order.
//
// Each term is w (t - c) (t - c), here taken as w (c - t) (c - t): rounding
// to nearest is symmetric, so c - t is exactly -(t - c) and the products
// are the same, and c - t needs no copy of t. The sums start from the first
// term instead of from zero: 0 + x is x for every term but -0, and with
// positive weights no term is -0.
template <int kCount, typename Codebook>
void BlockErrors(const Codebook& codebook, int first, const Float4* target, const Float4* weights,
                 std::size_t v, Float4 (&sum)[kBlockVectors]) {
  for (std::size_t k = 0; k < kBlockVectors; ++k) {
    const Float4 d = Load4(codebook[first].data() + 4 * (v + k)) - target[0];
    sum[k] = weights[0] * d * d;
  }
  // Unrolled over the components, the compiler computes every difference
  // first and spills them; one component at a time keeps all in registers.
#pragma GCC unroll 1
  for (int i = 1; i < kCount; ++i) {
    const float* component = codebook[first + i].data();
    for (std::size_t k = 0; k < kBlockVectors; ++k) {
      const Float4 d = Load4(component + 4 * (v + k)) - target[i];
      sum[k] += weights[i] * d * d;
    }
  }
}

// The entry of a split codebook half nearest to target (the first of equal
// errors), its error in *least_error. Each lane keeps the least error of its
// entries and the first entry that holds it (strictly smaller errors replace
// it); the lanes are then merged. The errors must not be NaN.
template <typename Codebook>
int NearestInHalf(const Codebook& codebook, int first, const float* target,
                  const float* weights, float* least_error) {
  Float4 target_lanes[kLsfLowSplit], weight_lanes[kLsfLowSplit];
  for (int i = 0; i < kLsfLowSplit; ++i) {
    target_lanes[i] = Broadcast(target[i]);
    weight_lanes[i] = Broadcast(weights[i]);
  }
  Float4 least = Broadcast(std::numeric_limits<float>::infinity());
  Int4 entry = {0, 1, 2, 3};
  Int4 entries = entry;
  for (std::size_t v = 0; v < kLsfSplitSize / 4; v += kBlockVectors) {
    Float4 sum[kBlockVectors];
    BlockErrors<kLsfLowSplit>(codebook, first, target_lanes, weight_lanes, v, sum);
    for (std::size_t k = 0; k < kBlockVectors; ++k) {
      // Where the new least differs from the old one is where sum[k] was
      // smaller: found by a comparison of its own, the minimum is not a
      // select on a shared comparison and stays one instruction.
      const Float4 new_least = Min(sum[k], least);
      const Int4 better = new_least < least;
      least = new_least;
      entry = better ? entries : entry;
      entries += 4;
    }
  }
  float smallest = least[0];
  for (int lane = 1; lane < 4; ++lane) smallest = least[lane] < smallest ? least[lane] : smallest;
  int nearest = kLsfSplitSize;
  for (int lane = 0; lane < 4; ++lane) {
    if (least[lane] == smallest && entry[lane] < nearest) nearest = entry[lane];
  }
  *least_error = smallest;
  return nearest;
}

template <typename Split, typename Codebook>
void CopySplit(const Split& low, const Split& high, Codebook& out) {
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
  // First stage: the few nearest vectors. Most blocks of entries hold none
  // better than the last one kept, which one comparison per lane shows; the
  // entries of the others that do are offered to the list in ascending
  // order.
  Float4 target_lanes[kLpcOrder], weight_lanes[kLpcOrder];
  for (int i = 0; i < kLpcOrder; ++i) {
    target_lanes[i] = Broadcast(target[i]);
    weight_lanes[i] = Broadcast(weights[i]);
  }
  ShortList list;
  for (std::size_t v = 0; v < kLsfStage1Size / 4; v += kBlockVectors) {
    Float4 sum[kBlockVectors];
    BlockErrors<kLpcOrder>(stage1_, 0, target_lanes, weight_lanes, v, sum);
    const Float4 bound = list.Last();
    Int4 below_bound[kBlockVectors];
    for (std::size_t k = 0; k < kBlockVectors; ++k) below_bound[k] = sum[k] < bound;
    unsigned below = LaneBits(below_bound);
    if (below == 0) continue;
    float errors[4 * kBlockVectors];
    std::memcpy(errors, sum, sizeof errors);
    for (; below != 0; below &= below - 1) {
      const int j = std::countr_zero(below);
      list.Offer(errors[j], static_cast<int>(4 * v) + j);
    }
  }
  std::array<int, kStage1Candidates> candidates;
  std::memcpy(candidates.data(), &list.items[0], sizeof candidates);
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
      const int index2 = NearestInHalf(stage2_, offset, before2, weights.data() + offset, &error2);
      for (int i = 0; i < kLsfLowSplit; ++i) path.rest[offset + i] = before2[i] - stage2[index2][i];
      path.splits[half] = static_cast<std::uint16_t>(index2);
      path.error += error2;
    }
  }
  // The candidates by their error after stage 2, the earlier of equals
  // first: an insertion sort, stable and without the buffer that a library
  // stable sort allocates.
  std::array<int, kStage1Candidates> order;
  for (int c = 0; c < kStage1Candidates; ++c) {
    int slot = c;
    for (; slot > 0 && paths[c].error < paths[order[slot - 1]].error; --slot) order[slot] = order[slot - 1];
    order[slot] = c;
  }
  float best_total = std::numeric_limits<float>::max();
  for (int k = 0; k < kStage3Candidates; ++k) {
    Path& path = paths[order[k]];
    float total = 0.0f;
    for (int half = 0; half < 2; ++half) {
      const int offset = half * kLsfLowSplit;
      float error3 = 0.0f;
      const int index3 = NearestInHalf(stage3_, offset, path.rest.data() + offset, weights.data() + offset, &error3);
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
