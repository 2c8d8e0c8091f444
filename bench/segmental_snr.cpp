/*
 * Sums signal and error energy over each active frame of the reference and adds the clamped ratio
 * in dB to the caller's mean.
 */
#include "segmental_snr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frames.h"

namespace bench {

void AddSegmentalSnr(std::span<const double> reference, std::span<const double> degraded, RunningMean& mean) {
  const std::vector<bool> active = ActiveFrames(reference, kSnrFrames);
  for (std::size_t f = 0; f < active.size(); ++f) {
    if (!active[f]) continue;
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t n = f * kSnrFrames.hop; n < f * kSnrFrames.hop + kSnrFrames.length; ++n) {
      const double error = reference[n] - degraded[n];
      signal += reference[n] * reference[n];
      noise += error * error;
    }
    // An exact match would divide by zero, so it takes the ceiling directly. A signal of 0 with
    // some noise gives minus infinity, which the clamp turns into -10.
    const double snr_db = noise == 0.0 ? kSegmentalSnrCeilingDb : 10.0 * std::log10(signal / noise);
    mean.Add(std::clamp(snr_db, kSegmentalSnrFloorDb, kSegmentalSnrCeilingDb));
  }
}

}  // namespace bench
