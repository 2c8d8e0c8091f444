/*
 * Scores decoded speech against its original and prepares the two for comparison, by bringing
 * 22050 Hz output back to 8000 Hz and by finding the lag between signals. Add() cuts the pair into
 * 160-sample segments, skips quiet ones and adds clamped SNR and spectral distance to running
 * totals. Finish() turns the totals into means without resetting them, so several files pool with
 * equal weight per segment.
 */
#include "tools/quality_measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace speech_codec {
namespace {
constexpr int kSegment = 160;
constexpr int kBins = 64;  // 0 .. 4 kHz in 62.5 Hz steps
constexpr double kSilenceDb = -50.0;

// The 1e-12 floor keeps zero power finite, at -120 dB.
double PowerDb(double power) { return 10.0 * std::log10(power + 1e-12); }

std::vector<double> Spectrum(const std::int16_t* x) {
  std::vector<double> power(kBins);
  for (int k = 0; k < kBins; ++k) {
    double re = 0.0, im = 0.0;
    for (int n = 0; n < kSegment; ++n) {
      const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / (kSegment - 1));
      // The constant factors cancel to pi * k * n / 64, so bin k lies at k * 62.5 Hz: bin 16 is
      // 1000 Hz.
      const double angle = std::numbers::pi * k * n / kBins * (kBins / 128.0) * 2.0;
      re += window * x[n] * std::cos(angle);
      im -= window * x[n] * std::sin(angle);
    }
    power[k] = re * re + im * im;
  }
  return power;
}
}  // namespace

void QualityAccumulator::Add(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded,
                             int delay) {
  // Signed arithmetic: a decoded signal shorter than delay gives a negative count and no segments,
  // where unsigned sizes would wrap.
  const long long usable = std::min<long long>(original.size(), static_cast<long long>(decoded.size()) - delay);
  for (long long start = 0; start + kSegment <= usable; start += kSegment) {
    const std::int16_t* x = original.data() + start;
    const std::int16_t* y = decoded.data() + start + delay;
    double signal = 0.0, noise = 0.0;
    for (int n = 0; n < kSegment; ++n) {
      signal += double(x[n]) * x[n];
      noise += double(x[n] - y[n]) * (x[n] - y[n]);
    }
    // The threshold corresponds to an RMS of about 104 in 16-bit units.
    if (PowerDb(signal / kSegment / (32768.0 * 32768.0)) < kSilenceDb) continue;
    // Identical segments have zero noise, thus -120 dB, and the clamp stops one from dominating
    // the mean.
    snr_sum_ += std::clamp(PowerDb(signal) - PowerDb(noise), -10.0, 35.0);
    ++snr_segments_;
    const auto a = Spectrum(x), b = Spectrum(y);
    double sum = 0.0;
    for (int k = 1; k < kBins; ++k) {
      const double d = PowerDb(a[k] + 1.0) - PowerDb(b[k] + 1.0);
      sum += d * d;
    }
    sd_sum_ += std::sqrt(sum / (kBins - 1));
    ++sd_segments_;
  }
}

QualityScores QualityAccumulator::Finish() const {
  QualityScores scores;
  scores.segments = snr_segments_;
  if (snr_segments_ > 0) scores.segmental_snr_db = snr_sum_ / snr_segments_;
  if (sd_segments_ > 0) scores.spectral_distortion_db = sd_sum_ / sd_segments_;
  return scores;
}

std::vector<std::int16_t> ExpandedTo8k(const std::vector<std::uint8_t>& wide) {
  // 8000 / 22050 reduces to 160 / 441, so 441 input samples give 160.
  std::vector<std::int16_t> out(wide.size() * 160 / 441);
  const int half = 64;
  const double cutoff = 3900.0 / 22050.0 * 2.0;
  for (std::size_t m = 0; m < out.size(); ++m) {
    const double centre = m * 441.0 / 160.0;
    const long long base = static_cast<long long>(centre);
    double sum = 0.0;
    for (long long k = base - half; k <= base + half; ++k) {
      if (k < 0 || k >= static_cast<long long>(wide.size())) continue;
      const double t = k - centre;
      const double x = std::numbers::pi * cutoff * t;
      const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (half + 1));
      // Maps 0..255 to -32768..32512; the cutoff factor keeps the filter's gain near 1 at low
      // frequencies.
      sum += (wide[k] - 128.0) * 256.0 * cutoff * sinc * window;
    }
    out[m] = static_cast<std::int16_t>(std::lround(std::clamp(sum, -32768.0, 32767.0)));
  }
  return out;
}

int BestAlignment(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded, int max_delay) {
  int best = 0;
  double best_correlation = -1e300;
  for (int delay = -max_delay; delay <= max_delay; ++delay) {
    double correlation = 0.0;
    // Staying max_delay away from both ends keeps n + delay in range and gives each delay the same
    // number of terms.
    for (std::size_t n = max_delay; n + max_delay < original.size() && n + max_delay < decoded.size(); ++n) {
      correlation += double(original[n]) * decoded[n + delay];
    }
    if (correlation > best_correlation) {
      best_correlation = correlation;
      best = delay;
    }
  }
  return best;
}

}  // namespace speech_codec
