/*
 * Sums the energy of an output's upper band and that of the input's active speech, file by file,
 * and gives the ratio of their means in dB. Add keeps only sums and counts, so a long file weighs
 * more than a short one.
 */
#include "hiss_meter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frames.h"
#include "power_spectra.h"
#include "sample_rates.h"

namespace bench {
namespace {

constexpr FrameLayout kHissFrames{512, 256};
constexpr double kSilentDb = -200.0;

}  // namespace

void HissMeter::Add(std::span<const double> output, std::span<const double> speech) {
  const PowerSpectra spectra(output, kHissFrames, kHissFrames.length);
  // The first bin at or above the band start: 4500 * 512 / 22050 is about 104.5, so summing starts
  // at bin 105.
  const auto first_bin = static_cast<std::size_t>(
      std::ceil(band_start_hz_ * static_cast<double>(kHissFrames.length) / kOutputRate));
  for (std::size_t f = 0; f < spectra.frames(); ++f) {
    const auto frame = spectra.Frame(f);
    for (std::size_t k = first_bin; k < frame.size(); ++k) hiss_energy_ += frame[k];
  }
  hiss_frames_ += static_cast<double>(spectra.frames());

  const std::vector<bool> active = ActiveFrames(speech, kSnrFrames);
  for (std::size_t f = 0; f < active.size(); ++f) {
    if (!active[f]) continue;
    for (double sample : speech.subspan(f * kSnrFrames.hop, kSnrFrames.length)) speech_energy_ += sample * sample;
    speech_samples_ += static_cast<double>(kSnrFrames.length);
  }
}

double HissMeter::LevelDb() const {
  // Avoids dividing by zero and taking the logarithm of zero.
  if (hiss_frames_ == 0.0 || speech_samples_ == 0.0 || hiss_energy_ <= 0.0) return kSilentDb;
  const double hiss_power = hiss_energy_ / hiss_frames_;
  const double speech_power = speech_energy_ / speech_samples_;
  return std::max(kSilentDb, 10.0 * std::log10(hiss_power / speech_power));
}

}  // namespace bench
