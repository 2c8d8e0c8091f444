// LSF quantisation: a weighted search of the multi-stage split codebook,
// keeping several first-stage candidates and completing each with the best
// split vectors.
#pragma once

#include "common/frame_parameters.h"
#include "common/lsf_dequantiser.h"

namespace speech_codec {

// Weights that stress LSFs close to their neighbours (formant peaks).
LsfVector LsfWeights(const LsfVector& lsf);

// Chooses the stage indices for target (the residual to code, after the
// prediction); writes them into parameters.
void QuantiseLsfResidual(const LsfQuantiserTables& tables, const LsfVector& target,
                         const LsfVector& weights, FrameParameters& parameters);

}  // namespace speech_codec
