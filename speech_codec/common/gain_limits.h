// Limits on the decoded gains and the synthesis, applied alike by the
// decoder and by the encoder's own copy of the decoder, so that both keep
// the same state. Real speech stays below all of them (its loudest
// excitation is about 73 dB and its loudest synthesis subframe about 82 dB,
// in dB of the mean square of 16-bit sample values); a corrupt stream that
// asks for ever larger gains meets them and cannot run the decoder away
// into loud, clipped noise.
#pragma once

#include "common/codec_layout.h"
#include "common/gain_prediction.h"
#include "common/lpc_filters.h"

namespace speech_codec {

// The synthesis and the decoder's output are clamped to the 16-bit range
// inside the recursion.
inline constexpr float kSynthesisLimit = 32767.0f;
// A subframe whose synthesis or output would peak beyond this is scaled down
// to it, which keeps a little headroom below clipping.
inline constexpr float kPeakLimit = 32000.0f;

// in: the decoded gains, the subframe's adaptive vector (40 samples) and
// the energy (sum of squares) of its fixed vector; returns the gains to use.
// The pitch gain cannot grow an already loud excitation, and the fixed
// codebook's share cannot exceed a loud excitation's energy.
DecodedGains LimitGains(const DecodedGains& gains, const float* adaptive_vector, float code_energy);

// The subframe's synthesis 1/A(z), clamped sample by sample, from the
// excitation (in/out, 40 samples; scaled down when the synthesis would be
// louder than any speech) into synthesis (out, 40 samples); memory is
// the synthesis filter's state (in/out). True when the limits changed
// anything: otherwise the synthesis is the plain filter's.
bool SynthesiseLimited(const LpcCoefficients& lpc, float* excitation, float* synthesis, FilterMemory& memory);

}  // namespace speech_codec
