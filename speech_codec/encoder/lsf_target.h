// The LSF vector to code for a frame. The decoder applies each frame's LSFs
// to its subframes interpolated from the previous frame's coded ones
// (weights 1/4, 2/4, 3/4 and 1), so the vector to aim for is the one whose
// interpolations come nearest to the spectra analysed per subframe, not the
// spectrum of the frame's end alone.
#pragma once

#include <array>
#include <span>

#include "common/lsf_conversion.h"

namespace speech_codec {

struct LsfTarget {
  LsfVector lsf;
  LsfVector weights;  // positive, one per LSF, for the quantiser's weighted error
};

// The weight of each subframe in the fit: its RMS amplitude (with a floor
// for silence), so that loud subframes, where spectral errors are heard, lead.
std::array<float, kSubframes> SubframeEmphasis(std::span<const float, kFrameSamples> speech);

// The q minimising, per LSF i,
//   sum_s e_s w_s,i ((1 - a_s) p_i + a_s q_i - t_s,i)^2 + e_3 w_3,i (q_i - t_3,i)^2
// with a_s = (s + 1) / 4, t_s the subframes' LSFs, w_s their LsfWeights and
// e_s their emphasis, p the previous frame's coded LSFs. The last term
// stands for the next frame, whose first subframes interpolate from q: with
// no lookahead its spectrum is taken to be this frame's last. The weights
// returned make the quantiser's weighted error the same sum, up to a
// constant, so it codes the vector nearest over the whole frame. The result
// is sorted and kept a little apart.
LsfTarget InterpolatedLsfTarget(const std::array<LsfVector, kSubframes>& subframe_lsf,
                                const std::array<float, kSubframes>& emphasis, const LsfVector& previous_coded);

}  // namespace speech_codec
