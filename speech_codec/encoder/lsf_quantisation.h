// LSF quantisation: a weighted search of the multi-stage split codebook,
// keeping several first-stage candidates and completing each with the best
// split vectors.
#pragma once

#include <array>

#include "common/frame_parameters.h"
#include "common/lsf_dequantiser.h"

namespace speech_codec {

// Weights that stress LSFs close to their neighbours (formant peaks).
LsfVector LsfWeights(const LsfVector& lsf);

// Holds the codebooks component by component (all first coefficients, then
// all second ones, ...), so that the errors of four neighbouring entries are
// summed side by side, each in a lane of its own.
class LsfQuantiser {
 public:
  explicit LsfQuantiser(const LsfQuantiserTables& tables);

  // Chooses the stage indices for target (the residual to code, after the
  // prediction) under positive weights; writes them into parameters.
  void Quantise(const LsfVector& target, const LsfVector& weights, FrameParameters& parameters) const;

 private:
  template <std::size_t Size>
  using ByComponent = std::array<std::array<float, Size>, kLpcOrder>;
  const LsfQuantiserTables& tables_;
  ByComponent<kLsfStage1Size> stage1_{};
  // Stage 2 and stage 3: the low half in the first kLsfLowSplit rows, the
  // high half in the others.
  ByComponent<kLsfSplitSize> stage2_{}, stage3_{};
};

}  // namespace speech_codec
