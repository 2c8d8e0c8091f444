// Design of the 8-bit stage's noise transfer function for one subframe,
// from the decoded envelope: where the speech masks noise, and so where the
// rounding noise may go.
//
// The envelope 1/|A|^2 (bandwidth-expanded) is evaluated on a grid of
// 64 frequencies from 0 to 11025 Hz, scaled to the subframe's power; the
// band above 4 kHz, which the 8 kHz synthesis does not reach, holds
// nothing. Its masking threshold is the envelope spread over the Bark scale
// (27 dB per Bark towards lower frequencies, 12 dB towards higher ones),
// lowered by a fixed offset, and never below the threshold in quiet of a
// listener who hears a full-scale sine at 88 dB SPL (held flat above 9 kHz).
// The noise transfer function H(z) = 1 + sum h_k z^-k that makes the least
// noise power weighted by the inverse threshold (per critical band, the
// noise-to-mask ratio), plus in the speech band a weight against plain
// rounding's own noise there (so that the band's SNR is not given away for
// masking it barely needs; below eight steps RMS that weight grows as the
// subframe's power falls, since the mask falls with the speech and the
// steps do not), is the prediction-error filter of that
// weighting: the Levinson recursion on its cosine transform gives it,
// minimum phase, so that the noise follows the threshold's shape.
//
// Above 4.5 kHz the output holds nothing but rounding noise, heard as hiss,
// which quiet speech does not mask: there each filter leaves no more noise
// than plain rounding's white noise (a mean |H|^2 of 1), above 8 kHz as
// well, so that the shaping moves noise within the speech band and never
// out of it. The band above 4.5 kHz is weighted evenly, by the least weight
// (searched by halving, per subframe) that keeps its noise within that
// bound. The noise power gain, sum of (1, h_k^2), is bounded too, and a
// filter that would still hiss more than plain rounding is dropped.
//
// A subframe below three quarters of a step RMS gets no shaping at all:
// plain rounding.
// (The output stage also rounds plainly every run of samples that plain
// rounding turns into exact silence, so that shaping never dithers
// low-level synthesis into hiss.)
#pragma once

#include <array>

#include "speech_codec.h"

namespace speech_codec {

inline constexpr int kShapingOrder = 12;
// h_1 .. h_P of the noise transfer function; all zero is plain rounding.
using ShapingFilter = std::array<float, kShapingOrder>;

// lpc: a_1 .. a_10 of the subframe's A(z) at 8000 Hz; power: the
// subframe's mean square on the 16-bit scale.
ShapingFilter DesignShapingFilter(const std::array<float, kEnvelopeOrder>& lpc, float power);
// The filters of a frame's subframes, each the one DesignShapingFilter gives
// for its envelope and power, designed side by side.
std::array<ShapingFilter, kEnvelopeSubframes> DesignShapingFilters(const SpectralEnvelope& envelope,
                                                                   const std::array<float, kEnvelopeSubframes>& powers);

}  // namespace speech_codec
