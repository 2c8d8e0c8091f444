#include "output/shaping_filter_design.h"

#include <algorithm>

#include "common/levinson_recursion.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kGridPoints = 64;
constexpr double kOutputRate = 22050.0;
constexpr double kGridStepHz = kOutputRate / 2.0 / kGridPoints;
constexpr double kSynthesisBandHz = 3800.0;  // the resampler passes nothing above
constexpr double kSynthesisRate = 8000.0;
constexpr double kEnvelopeExpansion = 0.92;
constexpr double kMaskOffsetDb = 18.0;
constexpr double kLowerSlopeDbPerBark = 27.0;  // masking of lower frequencies
constexpr double kUpperSlopeDbPerBark = 12.0;  // masking of higher frequencies
constexpr double kFullScaleSineDbSpl = 85.0;
constexpr double kStepsPerUnit = 1.0 / 256.0;  // 8-bit steps per 16-bit unit
// Below this mean square (in 16-bit units; a quarter of a step RMS) the
// subframe is rounded plainly.
constexpr double kShapingFloorPower = 64.0 * 64.0;
constexpr double kMaxNoiseGainDb = 10.0;
constexpr double kWhiteNoiseCorrection = 1e-3;
// Noise in the speech band is also weighted against plain rounding's noise
// in the same critical band, by this factor: without it the shaper would
// trade the band's SNR for masking it barely needs.
constexpr double kInBandWeight = 0.3;

constexpr double kLog2Of10 = 3.321928094887362;
double DbToPower(double db) { return PortableExp2(db * kLog2Of10 / 10.0); }

// Traunmueller's rational approximation of the Bark scale.
double Bark(double hz) { return 26.81 * hz / (1960.0 + hz) - 0.53; }

// Terhardt's threshold in quiet of a tone, dB SPL.
double ThresholdInQuietDb(double hz) {
  const double khz = std::max(hz, 20.0) / 1000.0;
  const double log2_khz = PortableLog2(khz);
  const double d = khz - 3.3;
  return 3.64 * PortableExp2(-0.8 * log2_khz) - 6.5 * PortableExp2(-0.6 * d * d / 0.6931471805599453) +
         1e-3 * khz * khz * khz * khz;
}

// Grid point i at (i + 0.5) * kGridStepHz.
constexpr double GridPointHz(int i) { return (i + 0.5) * kGridStepHz; }

// The points below kSynthesisBandHz, where the envelope has energy.
constexpr int CountSynthesisPoints() {
  int count = 0;
  while (count < kGridPoints && GridPointHz(count) < kSynthesisBandHz) ++count;
  return count;
}
constexpr int kSynthesisPoints = CountSynthesisPoints();
constexpr int kCorrelationLags = (kShapingOrder + 2) / 2 * 2;

struct Tables {
  // [k - 1][i]: cos and sin of k w8 at point i, k = 1..10; point by point in
  // a row, so that the points are evaluated side by side.
  std::array<std::array<double, kSynthesisPoints>, kEnvelopeOrder> envelope_cos{};
  std::array<std::array<double, kSynthesisPoints>, kEnvelopeOrder> envelope_sin{};
  // cos(k w), k = 0..P, padded with zeros to a whole number of pairs, so
  // that the autocorrelation is summed pair by pair.
  std::array<std::array<double, kCorrelationLags>, kGridPoints> output_cos{};
  std::array<double, kGridPoints> lower_step{};  // spreading from point i+1 down to i
  std::array<double, kGridPoints> upper_step{};  // spreading from point i-1 up to i
  std::array<double, kGridPoints> quiet_threshold{};  // steps^2 in a critical band
  std::array<double, kGridPoints> in_band_weight{};   // per step^2 in a critical band
  double mask_offset = DbToPower(-kMaskOffsetDb);
  double max_noise_gain = DbToPower(kMaxNoiseGainDb);

  Tables() {
    // The power of a full-scale sine, in steps^2, plays at kFullScaleSineDbSpl.
    const double full_scale_power = 32768.0 * 32768.0 / 2.0 * kStepsPerUnit * kStepsPerUnit;
    for (int i = 0; i < kGridPoints; ++i) {
      const double hz = GridPointHz(i);
      for (int k = 1; k <= kEnvelopeOrder && i < kSynthesisPoints; ++k) {
        const double angle = 2.0 * kPi * hz * k / kSynthesisRate;
        envelope_cos[k - 1][i] = PortableCosine(angle);
        envelope_sin[k - 1][i] = PortableSine(angle);
      }
      for (int k = 0; k <= kShapingOrder; ++k) output_cos[i][k] = PortableCosine(2.0 * kPi * hz * k / kOutputRate);
      quiet_threshold[i] = full_scale_power * DbToPower(ThresholdInQuietDb(hz) - kFullScaleSineDbSpl);
      if (i < kSynthesisPoints) {
        // Plain rounding's white noise (1/12 step^2 over 11025 Hz) in the
        // critical band around hz (Zwicker's bandwidth).
        const double khz = hz / 1000.0;
        const double band_hz = 25.0 + 75.0 * PortableExp2(0.69 * PortableLog2(1.0 + 1.4 * khz * khz));
        in_band_weight[i] = kInBandWeight / (band_hz / (kOutputRate / 2.0) / 12.0);
      }
      if (i > 0) {
        const double bark_step = Bark(hz) - Bark(hz - kGridStepHz);
        upper_step[i] = DbToPower(-kUpperSlopeDbPerBark * bark_step);
        lower_step[i - 1] = DbToPower(-kLowerSlopeDbPerBark * bark_step);
      }
    }
  }
};

const Tables& DesignTables() {
  static const Tables tables;
  return tables;
}

// The masking threshold at each grid point, steps^2 per critical band.
std::array<double, kGridPoints> MaskingThreshold(const std::array<float, kEnvelopeOrder>& lpc, double power_steps) {
  const Tables& t = DesignTables();
  std::array<double, kEnvelopeOrder> expanded;
  double factor = 1.0;
  for (int k = 0; k < kEnvelopeOrder; ++k) {
    factor *= kEnvelopeExpansion;
    expanded[k] = factor * lpc[k];
  }
  std::array<double, kSynthesisPoints> re, im;
  re.fill(1.0);
  im.fill(0.0);
  for (int k = 0; k < kEnvelopeOrder; ++k) {
    for (int i = 0; i < kSynthesisPoints; ++i) {
      re[i] += expanded[k] * t.envelope_cos[k][i];
      im[i] -= expanded[k] * t.envelope_sin[k][i];
    }
  }
  std::array<double, kSynthesisPoints> energy;
  for (int i = 0; i < kSynthesisPoints; ++i) energy[i] = 1.0 / std::max(re[i] * re[i] + im[i] * im[i], 1e-9);
  double total = 0.0;
  for (int i = 0; i < kSynthesisPoints; ++i) total += energy[i];
  for (int i = 0; i < kSynthesisPoints; ++i) energy[i] *= power_steps / total;
  // Spread up and down the Bark scale by two one-pole recursions, run side
  // by side. Above the synthesis band the energy is zero: there the upward
  // spread only decays, and the downward one is zero.
  std::array<double, kGridPoints> up;
  std::array<double, kSynthesisPoints> down;
  double up_running = 0.0, down_running = 0.0;
  for (int i = 0; i < kSynthesisPoints; ++i) {
    const int j = kSynthesisPoints - 1 - i;
    up_running = energy[i] + up_running * t.upper_step[i];
    down_running = energy[j] + down_running * t.lower_step[j];
    up[i] = up_running;
    down[j] = down_running;
  }
  for (int i = kSynthesisPoints; i < kGridPoints; ++i) {
    up_running *= t.upper_step[i];
    up[i] = up_running;
  }
  const double offset = t.mask_offset;
  std::array<double, kGridPoints> threshold;
  for (int i = 0; i < kSynthesisPoints; ++i) {
    threshold[i] = std::max((up[i] + down[i] - energy[i]) * offset, t.quiet_threshold[i]);
  }
  for (int i = kSynthesisPoints; i < kGridPoints; ++i) threshold[i] = std::max(up[i] * offset, t.quiet_threshold[i]);
  return threshold;
}

}  // namespace

ShapingFilter DesignShapingFilter(const std::array<float, kEnvelopeOrder>& lpc, float power) {
  ShapingFilter filter{};
  if (!(power >= kShapingFloorPower)) return filter;
  const Tables& t = DesignTables();
  const std::array<double, kGridPoints> threshold =
      MaskingThreshold(lpc, static_cast<double>(power) * kStepsPerUnit * kStepsPerUnit);
  std::array<double, kGridPoints> weight;
  for (int i = 0; i < kGridPoints; ++i) weight[i] = 1.0 / threshold[i] + t.in_band_weight[i];
  std::array<double, kCorrelationLags> lags{};
  for (int i = 0; i < kGridPoints; ++i) {
    for (int k = 0; k < kCorrelationLags; ++k) lags[k] += weight[i] * t.output_cos[i][k];
  }
  std::array<double, kShapingOrder + 1> r;
  std::copy(lags.begin(), lags.begin() + r.size(), r.begin());
  r[0] *= 1.0 + kWhiteNoiseCorrection;
  std::array<double, kShapingOrder + 1> a = LevinsonRecursion<kShapingOrder>(r);
  // Bound the noise power gain by widening the filter's bandwidth.
  const double max_gain = t.max_noise_gain;
  for (int attempt = 0; attempt < 16; ++attempt) {
    double gain = 0.0;
    for (double c : a) gain += c * c;
    if (gain <= max_gain) break;
    double factor = 1.0;
    for (int k = 1; k <= kShapingOrder; ++k) {
      factor *= 0.9;
      a[k] *= factor;
    }
  }
  for (int k = 0; k < kShapingOrder; ++k) filter[k] = static_cast<float>(a[k + 1]);
  return filter;
}

}  // namespace speech_codec
