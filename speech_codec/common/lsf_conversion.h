// LSF conversion: LPC polynomial to line spectral frequencies (radians in
// (0, pi), ascending) and back. The LSFs are the roots of the sum and
// difference polynomials of A(z), found on the cosine axis by evaluating
// their Chebyshev series on a grid and refining each sign change by
// bisection.
#pragma once

#include <array>

#include "common/lpc_filters.h"

namespace speech_codec {

using LsfVector = std::array<float, kLpcOrder>;

// Returns false (and leaves lsf alone) when not all ten roots are found,
// which happens only for an unstable or degenerate A(z).
bool LpcToLsf(const LpcCoefficients& a, LsfVector& lsf);
// The same roots found coarsely, within about 2e-4 rad (a quarter of a
// hertz) above 0.1 rad and faster: for spectra that are fitted, not coded.
bool LpcToApproximateLsf(const LpcCoefficients& a, LsfVector& lsf);
// The same search one root after another, each bracket found from the root
// before it: what LpcToLsf must give bit for bit, and what it falls back to
// in the rare frame where its plan of brackets does not hold.
bool LpcToLsfByScan(const LpcCoefficients& a, LsfVector& lsf);
LpcCoefficients LsfToLpc(const LsfVector& lsf);

// Sorts the LSFs and keeps them min_gap apart and inside (min_gap, pi -
// min_gap), so that the filter they give is stable.
void StabiliseLsf(LsfVector& lsf, float min_gap);

}  // namespace speech_codec
