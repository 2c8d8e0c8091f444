/*
 * Rebuilds a frame's LSFs from its stage indices and supplies the interpolated and start sets
 * around them. Decode adds the summed residual to a prediction scaled from the residual before it,
 * so frames must be decoded in order, once each.
 */
#include "common/lsf_dequantiser.h"

#include "common/portable_math.h"

namespace speech_codec {

LsfVector LsfResidual(const LsfQuantiserTables& tables, const FrameParameters& parameters) {
  LsfVector residual = tables.stage1[parameters.lsf_stage1 % kLsfStage1Size];
  const auto add_split = [&](const auto& codebook, unsigned index, int offset) {
    const auto& vector = codebook[index % kLsfSplitSize];
    // Both halves run kLsfLowSplit entries, so the high split ends at 2 * kLsfLowSplit - 1, which
    // must stay below kLpcOrder.
    for (int i = 0; i < kLsfLowSplit; ++i) residual[offset + i] += vector[i];
  };
  add_split(tables.stage2_low, parameters.lsf_splits[0], 0);
  add_split(tables.stage2_high, parameters.lsf_splits[1], kLsfLowSplit);
  add_split(tables.stage3_low, parameters.lsf_splits[2], 0);
  add_split(tables.stage3_high, parameters.lsf_splits[3], kLsfLowSplit);
  return residual;
}

LsfVector LsfPredictor::Prediction(const LsfQuantiserTables& tables) const {
  LsfVector prediction;
  for (int i = 0; i < kLpcOrder; ++i) prediction[i] = tables.mean[i] + tables.prediction[i] * previous_residual_[i];
  return prediction;
}

LsfVector LsfPredictor::Decode(const LsfQuantiserTables& tables, const FrameParameters& parameters) {
  const LsfVector residual = LsfResidual(tables, parameters);
  LsfVector lsf = Prediction(tables);
  for (int i = 0; i < kLpcOrder; ++i) lsf[i] += residual[i];
  // Kept as coded and only after Prediction has read the old one; changes made by StabiliseLsf do
  // not enter the next prediction.
  previous_residual_ = residual;
  StabiliseLsf(lsf, kMinLsfGap);
  return lsf;
}

LsfVector InterpolateLsf(const LsfVector& previous, const LsfVector& current, int subframe) {
  // Subframe 0 is still three quarters previous; the last one is exactly current.
  const float weight = (subframe + 1) / static_cast<float>(kSubframes);
  LsfVector lsf;
  for (int i = 0; i < kLpcOrder; ++i) lsf[i] = (1.0f - weight) * previous[i] + weight * current[i];
  return lsf;
}

LsfVector NeutralLsf() {
  LsfVector lsf;
  for (int i = 0; i < kLpcOrder; ++i) lsf[i] = static_cast<float>(kPi * (i + 1) / (kLpcOrder + 1));
  return lsf;
}

}  // namespace speech_codec
