// LSF dequantisation, shared by the decoder and the encoder's own decoding:
// stage vectors summed, prediction and mean added back, then stabilised.
#pragma once

#include "common/frame_parameters.h"
#include "common/lsf_conversion.h"
#include "tables/codec_tables.h"

namespace speech_codec {

// Minimum distance between neighbouring coded LSFs, in radians (about 45 Hz).
inline constexpr float kMinLsfGap = 0.035f;

// The coded residual of the five stage indices (before prediction).
LsfVector LsfResidual(const LsfQuantiserTables& tables, const FrameParameters& parameters);

class LsfPredictor {
 public:
  // Prediction from the previous frame's coded residual, mean included.
  LsfVector Prediction(const LsfQuantiserTables& tables) const;
  // Decodes the frame's LSFs and remembers its residual.
  LsfVector Decode(const LsfQuantiserTables& tables, const FrameParameters& parameters);
  void Remember(const LsfVector& coded_residual) { previous_residual_ = coded_residual; }

 private:
  LsfVector previous_residual_{};
};

// Subframe LSFs between the previous frame's and this frame's (weight of
// this frame: (subframe + 1) / 4).
LsfVector InterpolateLsf(const LsfVector& previous, const LsfVector& current, int subframe);

// The LSFs of a flat spectrum, the start state of both sides.
LsfVector NeutralLsf();

}  // namespace speech_codec
