/*
 * Turns each pair of frames into loudness per critical band and adds the summed differences to a
 * mean that the caller owns. Power is pooled into bands, scaled to intensity by the file's speech
 * power, then compressed by SpecificLoudness against the band's threshold. Reference and degraded
 * share one scale, so a mere change of level counts as distortion.
 */
#include "loudness_distortion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bench {
namespace {

// Critical band edges in Hz (Zwicker), one Bark apart.
constexpr std::array<double, 17> kBandEdgesHz{100,  200,  300,  400,  510,  630,  770,  920,  1080,
                                              1270, 1480, 1720, 2000, 2320, 2700, 3150, 3700};
constexpr std::size_t kBands = kBandEdgesHz.size() - 1;
constexpr double kLoudnessExponent = 0.23;

// Threshold in quiet of a tone, dB SPL (Terhardt's approximation).
double ThresholdInQuietDb(double frequency_hz) {
  const double khz = frequency_hz / 1000.0;
  // The frequency must be above 0, where the first term would be infinite; the lowest band centre
  // used is 150 Hz.
  return 3.64 * std::pow(khz, -0.8) - 6.5 * std::exp(-0.6 * (khz - 3.3) * (khz - 3.3)) + 1e-3 * std::pow(khz, 4);
}

struct BandLayout {
  std::array<std::size_t, kBands> first_bin;
  std::array<std::size_t, kBands> end_bin;
  std::array<double, kBands> threshold;  // intensity re 0 dB SPL
};

BandLayout MakeBandLayout() {
  BandLayout layout{};
  for (std::size_t b = 0; b < kBands; ++b) {
    layout.first_bin[b] = static_cast<std::size_t>(std::ceil(kBandEdgesHz[b] / kSpectralBinHz));
    // Both edges round up, so a band ends where the next begins and no bin is counted twice; a bin
    // right on an edge goes to the upper band.
    layout.end_bin[b] = static_cast<std::size_t>(std::ceil(kBandEdgesHz[b + 1] / kSpectralBinHz));
    layout.threshold[b] = std::pow(10.0, ThresholdInQuietDb((kBandEdgesHz[b] + kBandEdgesHz[b + 1]) / 2.0) / 10.0);
  }
  return layout;
}

// Specific loudness in sone per Bark of a band at the given intensity (re 0 dB SPL).
double SpecificLoudness(double intensity, double threshold) {
  // At the threshold the power is 1 and the excess 0; under it the excess is negative (-0.15 at
  // zero intensity), which the max turns into 0.
  const double excess = std::pow(0.5 + 0.5 * intensity / threshold, kLoudnessExponent) - 1.0;
  return std::max(0.0, 0.08 * std::pow(threshold, kLoudnessExponent) * excess);
}

std::array<double, kBands> BandLoudness(std::span<const double> spectrum, double intensity_per_power,
                                        const BandLayout& layout) {
  std::array<double, kBands> loudness{};
  for (std::size_t b = 0; b < kBands; ++b) {
    double power = 0.0;
    for (std::size_t k = layout.first_bin[b]; k < layout.end_bin[b]; ++k) power += spectrum[k];
    loudness[b] = SpecificLoudness(power * intensity_per_power, layout.threshold[b]);
  }
  return loudness;
}

}  // namespace

void AddLoudnessDistortion(const PowerSpectra& reference, const PowerSpectra& degraded, double speech_power,
                           RunningMean& mean) {
  if (speech_power <= 0.0) return;
  static const BandLayout layout = MakeBandLayout();
  // 70 dB is an intensity of 1e7, so a speech power of 1e6 gives a factor of 10.
  const double intensity_per_power = std::pow(10.0, kListeningLevelDbSpl / 10.0) / speech_power;
  // Frames are paired by index, so degraded needs at least as many as reference.
  for (std::size_t f = 0; f < reference.frames(); ++f) {
    const auto ref = BandLoudness(reference.Frame(f), intensity_per_power, layout);
    const auto deg = BandLoudness(degraded.Frame(f), intensity_per_power, layout);
    double distortion = 0.0;
    for (std::size_t b = 0; b < kBands; ++b) distortion += std::abs(deg[b] - ref[b]);
    mean.Add(distortion);
  }
}

}  // namespace bench
