#include "tools/quality_measures.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {
constexpr int kSegment = 160;
constexpr int kBins = 64;  // 0 .. 4 kHz in 62.5 Hz steps
constexpr double kSilenceDb = -50.0;

double PowerDb(double power) { return 10.0 * std::log10(power + 1e-12); }

std::vector<double> Spectrum(const std::int16_t* x) {
  std::vector<double> power(kBins);
  for (int k = 0; k < kBins; ++k) {
    double re = 0.0, im = 0.0;
    for (int n = 0; n < kSegment; ++n) {
      const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * n / (kSegment - 1));
      const double angle = M_PI * k * n / kBins * (kBins / 128.0) * 2.0;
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
  const long long usable = std::min<long long>(original.size(), static_cast<long long>(decoded.size()) - delay);
  for (long long start = 0; start + kSegment <= usable; start += kSegment) {
    const std::int16_t* x = original.data() + start;
    const std::int16_t* y = decoded.data() + start + delay;
    double signal = 0.0, noise = 0.0;
    for (int n = 0; n < kSegment; ++n) {
      signal += double(x[n]) * x[n];
      noise += double(x[n] - y[n]) * (x[n] - y[n]);
    }
    if (PowerDb(signal / kSegment / (32768.0 * 32768.0)) < kSilenceDb) continue;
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

}  // namespace speech_codec
