// Segmental signal-to-noise ratio: the SNR of each active 20 ms frame, held
// between -10 and +35 dB so that neither a silent-ish frame nor a perfect one
// rules the mean, averaged over the active frames (see frames.h).
#pragma once

#include <span>

#include "running_mean.h"

namespace bench {

inline constexpr double kSegmentalSnrFloorDb = -10.0;
inline constexpr double kSegmentalSnrCeilingDb = 35.0;

// reference, degraded: the same length, aligned. Adds one value per active frame.
void AddSegmentalSnr(std::span<const double> reference, std::span<const double> degraded, RunningMean& mean);

}  // namespace bench
