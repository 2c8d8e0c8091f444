// Log-spectral distortion: for each active 20 ms frame (Hann window, 10 ms
// hop, 256-point FFT), the root mean square over the bins from 125 to
// 3781 Hz of the difference of the two log power spectra, in dB; averaged
// over the active frames. Both spectra are floored 50 dB below the
// reference frame's strongest bin, so that spectral valleys near zero in the
// reference do not dominate.
#pragma once

#include <vector>

#include "power_spectra.h"
#include "running_mean.h"

namespace bench {

inline constexpr std::size_t kDistortionFirstBin = 4;   // 125 Hz
inline constexpr std::size_t kDistortionLastBin = 121;  // 3781 Hz, below the scoring resampler's edge

// active: one flag per spectral frame of the reference.
void AddLogSpectralDistortion(const PowerSpectra& reference, const PowerSpectra& degraded,
                              const std::vector<bool>& active, RunningMean& mean);

}  // namespace bench
