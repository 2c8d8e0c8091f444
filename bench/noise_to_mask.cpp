#include "noise_to_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "fft.h"
#include "frames.h"
#include "sample_rates.h"

namespace bench {
namespace {

constexpr FrameLayout kMaskFrames{1024, 512};
constexpr double kBinHz = static_cast<double>(kOutputRate) / static_cast<double>(kMaskFrames.length);
constexpr std::array<double, 24> kBandEdgesHz{0,    100,  200,  300,  400,  510,  630,  770,
                                              920,  1080, 1270, 1480, 1720, 2000, 2320, 2700,
                                              3150, 3700, 4400, 5300, 6400, 7700, 9500, 11025};
constexpr std::size_t kBands = kBandEdgesHz.size() - 1;
constexpr double kTonalityBandHz = 4000.0;  // the reference's band: where its flatness is judged
constexpr double kActivityRange = 1e-4;     // 40 dB
// The reference is turned to the output's phase in groups of this many
// bins (86 Hz), so that a phase that changes across a wide band is followed.
constexpr std::size_t kPhaseGroupBins = 4;

// Threshold in quiet of a tone, dB SPL (Terhardt's approximation).
double ThresholdInQuietDb(double frequency_hz) {
  const double khz = frequency_hz / 1000.0;
  return 3.64 * std::pow(khz, -0.8) - 6.5 * std::exp(-0.6 * (khz - 3.3) * (khz - 3.3)) + 1e-3 * std::pow(khz, 4);
}

// Schroeder's spreading function: the masking that a band's energy casts on
// a band dz Bark above it (dz < 0: below it), as a power ratio.
double Spreading(double dz) {
  const double x = dz + 0.474;
  return std::pow(10.0, (15.81 + 7.5 * x - 17.5 * std::sqrt(1.0 + x * x)) / 10.0);
}

struct Model {
  std::array<std::size_t, kBands> first_bin{};
  std::array<std::size_t, kBands> end_bin{};
  std::array<double, kBands> quiet_threshold{};  // intensity re 0 dB SPL
  std::array<std::array<double, kBands>, kBands> spreading{};  // [masked][masker]
  std::size_t tonality_end_bin = 0;
  std::size_t low_bands = 0;  // bands below kNarrowbandEdgeHz
  std::vector<double> window;
  double intensity_per_power = 0.0;  // spectrum scale to intensity re 0 dB SPL

  Model() {
    const std::size_t last_bin = kMaskFrames.length / 2;
    for (std::size_t b = 0; b < kBands; ++b) {
      // Bin 0 (DC) is left out: it is not heard.
      first_bin[b] = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(kBandEdgesHz[b] / kBinHz)));
      end_bin[b] = b + 1 == kBands ? last_bin + 1 : static_cast<std::size_t>(std::ceil(kBandEdgesHz[b + 1] / kBinHz));
      quiet_threshold[b] = std::pow(10.0, ThresholdInQuietDb(0.5 * (kBandEdgesHz[b] + kBandEdgesHz[b + 1]) + 1.0) / 10.0);
      for (std::size_t m = 0; m < kBands; ++m) {
        spreading[b][m] = Spreading(static_cast<double>(b) - static_cast<double>(m));
      }
      if (kBandEdgesHz[b + 1] <= kNarrowbandEdgeHz) low_bands = b + 1;
    }
    tonality_end_bin = static_cast<std::size_t>(kTonalityBandHz / kBinHz);
    window.resize(kMaskFrames.length);
    double window_energy = 0.0;
    for (std::size_t n = 0; n < window.size(); ++n) {
      window[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(n) + 0.5) /
                                       static_cast<double>(window.size()));
      window_energy += window[n] * window[n];
    }
    // A bin's |X|^2 times this is its share of the frame's mean power per
    // sample (both sides of the spectrum), and a full-scale sine's power
    // (32768^2 / 2) plays at kFullScaleSineDbSpl.
    const double power_per_square = 2.0 / (static_cast<double>(kMaskFrames.length) * window_energy);
    intensity_per_power = power_per_square * std::pow(10.0, kFullScaleSineDbSpl / 10.0) / (32768.0 * 32768.0 / 2.0);
  }
};

const Model& MaskModel() {
  static const Model model;
  return model;
}

using Spectrum = std::vector<std::complex<double>>;

class FrameSpectra {
 public:
  explicit FrameSpectra(std::span<const double> signal) : signal_(signal), fft_(kMaskFrames.length) {}

  // The windowed transform of frame f; samples past the signal's end are 0.
  const Spectrum& Frame(std::size_t f) {
    const Model& model = MaskModel();
    buffer_.assign(kMaskFrames.length, 0.0);
    const std::size_t start = f * kMaskFrames.hop;
    for (std::size_t n = 0; n < kMaskFrames.length && start + n < signal_.size(); ++n) {
      buffer_[n] = signal_[start + n] * model.window[n];
    }
    fft_.Forward(buffer_);
    return buffer_;
  }

 private:
  std::span<const double> signal_;
  Fft fft_;
  Spectrum buffer_;
};

// Pause frames by the reference: more than 40 dB below the loudest, or silent.
std::vector<bool> SpeechFrames(std::span<const double> reference, std::size_t frames) {
  std::vector<double> energies(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    for (double sample : reference.subspan(f * kMaskFrames.hop, kMaskFrames.length)) energies[f] += sample * sample;
  }
  const double loudest = energies.empty() ? 0.0 : *std::max_element(energies.begin(), energies.end());
  std::vector<bool> speech(frames);
  for (std::size_t f = 0; f < frames; ++f) speech[f] = energies[f] > 0.0 && energies[f] >= loudest * kActivityRange;
  return speech;
}

// The gain that brings the reference to the output's level: magnitudes of
// the speech frames below 4 kHz, fitted by least squares.
double LevelGain(std::span<const double> reference, std::span<const double> degraded, const std::vector<bool>& speech) {
  const Model& model = MaskModel();
  FrameSpectra ref(reference), deg(degraded);
  double cross = 0.0, own = 0.0;
  for (std::size_t f = 0; f < speech.size(); ++f) {
    if (!speech[f]) continue;
    const Spectrum& x = ref.Frame(f);
    const Spectrum& y = deg.Frame(f);
    for (std::size_t k = 1; k < model.tonality_end_bin; ++k) {
      cross += std::abs(x[k]) * std::abs(y[k]);
      own += std::norm(x[k]);
    }
  }
  return own > 0.0 ? cross / own : 1.0;
}

// Johnston's tonality: 1 for a line spectrum, 0 for white noise, by the
// spectral flatness of the reference's band (-60 dB counts as fully tonal).
double Tonality(const Spectrum& x) {
  const Model& model = MaskModel();
  double sum = 0.0;
  for (std::size_t k = 1; k < model.tonality_end_bin; ++k) sum += std::norm(x[k]);
  const double bins = static_cast<double>(model.tonality_end_bin - 1);
  if (sum <= 0.0) return 1.0;
  const double floor = sum / bins * 1e-12;
  double log_sum = 0.0;
  for (std::size_t k = 1; k < model.tonality_end_bin; ++k) log_sum += std::log10(std::norm(x[k]) + floor);
  const double flatness_db = 10.0 * (log_sum / bins - std::log10(sum / bins));
  return std::min(1.0, flatness_db / -60.0);
}

struct FrameRatios {
  double all;
  double low;
  double high;
};

FrameRatios FrameNoiseToMask(const Spectrum& x, const Spectrum& y, double gain) {
  const Model& model = MaskModel();
  std::array<double, kBands> energy{}, noise{};
  for (std::size_t b = 0; b < kBands; ++b) {
    double ref = 0.0, left = 0.0;
    for (std::size_t start = model.first_bin[b]; start < model.end_bin[b]; start += kPhaseGroupBins) {
      double group_ref = 0.0, group_out = 0.0;
      std::complex<double> cross = 0.0;
      for (std::size_t k = start; k < std::min(start + kPhaseGroupBins, model.end_bin[b]); ++k) {
        const std::complex<double> reference = gain * x[k];
        group_ref += std::norm(reference);
        group_out += std::norm(y[k]);
        cross += y[k] * std::conj(reference);
      }
      ref += group_ref;
      left += std::max(0.0, group_out + group_ref - 2.0 * std::abs(cross));
    }
    energy[b] = ref * model.intensity_per_power;
    noise[b] = left * model.intensity_per_power;
  }
  const double tonality = Tonality(x);
  FrameRatios ratios{0.0, 0.0, 0.0};
  for (std::size_t b = 0; b < kBands; ++b) {
    double spread = 0.0;
    for (std::size_t m = 0; m < kBands; ++m) spread += model.spreading[b][m] * energy[m];
    const double offset_db = tonality * (14.5 + static_cast<double>(b + 1)) + (1.0 - tonality) * 5.5;
    const double mask = std::max(spread * std::pow(10.0, -offset_db / 10.0), model.quiet_threshold[b]);
    const double ratio = noise[b] / mask;
    ratios.all += ratio;
    (b < model.low_bands ? ratios.low : ratios.high) += ratio;
  }
  ratios.all /= static_cast<double>(kBands);
  ratios.low /= static_cast<double>(model.low_bands);
  ratios.high /= static_cast<double>(kBands - model.low_bands);
  return ratios;
}

double MeanDb(const RunningMean& mean) {
  return mean.count() == 0 || mean.Mean() <= 0.0 ? -200.0 : std::max(-200.0, 10.0 * std::log10(mean.Mean()));
}

}  // namespace

void NoiseToMaskMeter::Add(std::span<const double> reference, std::span<const double> degraded) {
  const std::size_t frames = kMaskFrames.CountFor(reference.size());
  const std::vector<bool> speech = SpeechFrames(reference, frames);
  const double gain = LevelGain(reference, degraded, speech);
  FrameSpectra ref(reference), deg(degraded);
  for (std::size_t f = 0; f < frames; ++f) {
    const Spectrum& x = ref.Frame(f);
    const FrameRatios ratios = FrameNoiseToMask(x, deg.Frame(f), gain);
    if (speech[f]) {
      speech_.Add(ratios.all);
      speech_low_.Add(ratios.low);
      speech_high_.Add(ratios.high);
    } else {
      pause_.Add(ratios.all);
    }
  }
}

NoiseToMask NoiseToMaskMeter::Result() const {
  return NoiseToMask{.speech_db = MeanDb(speech_),
                     .pause_db = MeanDb(pause_),
                     .speech_low_db = MeanDb(speech_low_),
                     .speech_high_db = MeanDb(speech_high_)};
}

}  // namespace bench
