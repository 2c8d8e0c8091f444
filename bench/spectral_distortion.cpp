/*
 * Compares two sets of power spectra frame by frame and adds one RMS difference in dB per active
 * frame to the caller's mean; the reference alone decides which frames count and where the floor
 * lies.
 */
#include "spectral_distortion.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

constexpr double kFloorBelowPeak = 1e-5;  // 50 dB
constexpr double kSmallestFloor = 1e-12;  // keeps a frame with an empty band finite

}  // namespace

void AddLogSpectralDistortion(const PowerSpectra& reference, const PowerSpectra& degraded,
                              const std::vector<bool>& active, RunningMean& mean) {
  for (std::size_t f = 0; f < reference.frames(); ++f) {
    if (!active[f]) continue;
    const auto ref = reference.Frame(f);
    const auto deg = degraded.Frame(f);
    const double peak = *std::max_element(ref.begin() + kDistortionFirstBin, ref.begin() + kDistortionLastBin + 1);
    // Added to both powers, the floor bounds the ratio: with a peak of 1e6 it is 10, so a peak bin
    // missing from the output counts about 50 dB, not infinity.
    const double floor = std::max(peak * kFloorBelowPeak, kSmallestFloor);
    double squares = 0.0;
    for (std::size_t k = kDistortionFirstBin; k <= kDistortionLastBin; ++k) {
      const double difference_db = 10.0 * std::log10((ref[k] + floor) / (deg[k] + floor));
      squares += difference_db * difference_db;
    }
    mean.Add(std::sqrt(squares / static_cast<double>(kDistortionLastBin - kDistortionFirstBin + 1)));
  }
}

}  // namespace bench
