#include "output/shaping_filter_design.h"

#include <algorithm>
#include <cmath>

#include "common/levinson_recursion.h"
#include "common/portable_math.h"
#include "output/double_lanes.h"

namespace speech_codec {
namespace {

constexpr int kGridPoints = 64;
constexpr double kOutputRate = 22050.0;
constexpr double kGridStepHz = kOutputRate / 2.0 / kGridPoints;
constexpr double kSynthesisBandHz = 3800.0;  // the resampler passes nothing above
constexpr double kSynthesisRate = 8000.0;
constexpr double kEnvelopeExpansion = 0.92;
constexpr double kMaskOffsetDb = 28.0;
constexpr double kLowerSlopeDbPerBark = 27.0;  // masking of lower frequencies
constexpr double kUpperSlopeDbPerBark = 12.0;  // masking of higher frequencies
// The playback level that places the threshold in quiet: a full-scale sine
// plays at this level. Listeners set the volume by the speech and turn
// quiet recordings up, so the threshold is placed for a somewhat louder
// playback than a loud file's, which keeps quiet speech from leaning on it.
constexpr double kFullScaleSineDbSpl = 88.0;
constexpr double kStepsPerUnit = 1.0 / 256.0;  // 8-bit steps per 16-bit unit
// Below this mean square (in 16-bit units; three quarters of a step RMS) the
// subframe is rounded plainly: so quiet that it masks almost nothing, any
// shape given to its noise makes it heard where plain rounding's flat noise
// is not.
constexpr double kShapingFloorPower = 192.0 * 192.0;
constexpr double kMaxNoiseGainDb = 10.0;
constexpr double kWhiteNoiseCorrection = 1e-3;
// Noise in the speech band is also weighted against plain rounding's noise
// in the same critical band, by this factor: without it the shaper would
// trade the band's SNR for masking it barely needs.
constexpr double kInBandWeight = 0.7;
// Below this mean square (steps^2; eight steps RMS) the in-band weight rises
// as the subframe's power falls, in proportion, so that the balance between
// the masking and the band's SNR stays the one it has at this level. The
// mask falls with the speech while the steps stay where they are: with a
// fixed weight the design would give the band's SNR away the more freely
// the quieter the speech, though a listener turns quiet speech up and hears
// that noise as the band's SNR, not as masked.
constexpr double kLevelledInBandPowerSteps = 8.0 * 8.0;
// Above this frequency the threshold in quiet is held at its value here. It
// rises steeply towards 11 kHz, and followed there it would gather the noise
// at the top of the band, which a listener still hears at a higher playback
// level or through a brighter loudspeaker.
constexpr double kQuietThresholdHeldAboveHz = 9000.0;
// Above this frequency the output holds only rounding noise, heard as hiss:
// each filter leaves there as much noise as plain rounding, no more, spread
// evenly, so that the shaping only moves noise within the speech band.
constexpr double kHissBandHz = 4500.0;
// The top of the band, where no filter may gather more noise than plain
// rounding leaves there either.
constexpr double kTopBandHz = 8000.0;
// The search for the weight of the band above kHissBandHz, as a ratio to
// the mean weight of the speech band: between kLightestHissWeight and
// kHeaviestHissWeight, their ratio halved kHissWeightSteps times on a log
// scale (to 3 %). On speech it falls between 2^-2.6 and 2^-0.1; a filter
// still too light at the heaviest is widened.
constexpr double kLightestHissWeight = 0.125;
constexpr double kHeaviestHissWeight = 1.0;
constexpr int kHissWeightSteps = 6;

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

// The number of grid points below hz.
constexpr int CountPointsBelow(double hz) {
  int count = 0;
  while (count < kGridPoints && GridPointHz(count) < hz) ++count;
  return count;
}
// The points below kSynthesisBandHz, where the envelope has energy.
constexpr int kSynthesisPoints = CountPointsBelow(kSynthesisBandHz);
// The first points of the hiss band and of the top band.
constexpr int kFirstHissPoint = CountPointsBelow(kHissBandHz);
constexpr int kFirstTopPoint = CountPointsBelow(kTopBandHz);

constexpr int kLags = kShapingOrder + 1;

// The designs of a frame's subframes run side by side, one to a lane of a
// Double4, so that the long chains of each (the sums, the spreading, the
// Levinson recursion) overlap.
static_assert(kEnvelopeSubframes == 4);

// The tables hold each constant twice over (Double4::Repeated), as the
// lanes use it.
struct Tables {
  using Repeated = Double4::Repeated;
  // [i][k - 1]: cos and sin of k w8 at point i, k = 1..10.
  std::array<std::array<Repeated, kEnvelopeOrder>, kSynthesisPoints> envelope_cos{};
  std::array<std::array<Repeated, kEnvelopeOrder>, kSynthesisPoints> envelope_sin{};
  std::array<std::array<Repeated, kLags>, kGridPoints> output_cos{};  // cos(k w), k = 0..P
  std::array<Repeated, kGridPoints> lower_step{};  // spreading from point i+1 down to i
  std::array<Repeated, kGridPoints> upper_step{};  // spreading from point i-1 up to i
  std::array<Repeated, kGridPoints> quiet_threshold{};  // steps^2 in a critical band
  std::array<Repeated, kGridPoints> in_band_weight{};   // per step^2 in a critical band
  double mask_offset = DbToPower(-kMaskOffsetDb);
  double max_noise_gain = DbToPower(kMaxNoiseGainDb);
  std::array<double, kEnvelopeOrder> expansion{};  // kEnvelopeExpansion^k, k = 1..10
  std::array<double, kLags> widening{};            // 0.9^k, k = 0..P, widening the filter's bandwidth
  // Means over the points of the hiss band, and of the top band, of 1
  // (k = 0) and 2 cos(k w) (k = 1..P): the mean of |A|^2 there is the sum
  // over k of these times A's autocorrelation at lag k.
  std::array<double, kLags> hiss_band_mean{};
  std::array<double, kLags> top_band_mean{};
  // The cosine transform of a weight of 1 at every point of the hiss band.
  std::array<double, kLags> hiss_band_transform{};

  Tables() {
    double factor = 1.0;
    for (int k = 0; k < kEnvelopeOrder; ++k) {
      factor *= kEnvelopeExpansion;
      expansion[k] = factor;
    }
    factor = 1.0;
    for (int k = 1; k <= kShapingOrder; ++k) {
      factor *= 0.9;
      widening[k] = factor;
    }
    // The power of a full-scale sine, in steps^2, plays at kFullScaleSineDbSpl.
    const double full_scale_power = 32768.0 * 32768.0 / 2.0 * kStepsPerUnit * kStepsPerUnit;
    for (int i = 0; i < kGridPoints; ++i) {
      const double hz = GridPointHz(i);
      for (int k = 1; k <= kEnvelopeOrder && i < kSynthesisPoints; ++k) {
        const double angle = 2.0 * kPi * hz * k / kSynthesisRate;
        envelope_cos[i][k - 1] = Double4::Repeat(PortableCosine(angle));
        envelope_sin[i][k - 1] = Double4::Repeat(PortableSine(angle));
      }
      for (int k = 0; k <= kShapingOrder; ++k) {
        output_cos[i][k] = Double4::Repeat(PortableCosine(2.0 * kPi * hz * k / kOutputRate));
      }
      const double quiet_db = ThresholdInQuietDb(std::min(hz, kQuietThresholdHeldAboveHz));
      quiet_threshold[i] = Double4::Repeat(full_scale_power * DbToPower(quiet_db - kFullScaleSineDbSpl));
      if (i < kSynthesisPoints) {
        // Plain rounding's white noise (1/12 step^2 over 11025 Hz) in the
        // critical band around hz (Zwicker's bandwidth).
        const double khz = hz / 1000.0;
        const double band_hz = 25.0 + 75.0 * PortableExp2(0.69 * PortableLog2(1.0 + 1.4 * khz * khz));
        in_band_weight[i] = Double4::Repeat(kInBandWeight / (band_hz / (kOutputRate / 2.0) / 12.0));
      }
      for (int k = 0; k <= kShapingOrder && i >= kFirstHissPoint; ++k) {
        const double c = PortableCosine(2.0 * kPi * hz * k / kOutputRate);
        hiss_band_transform[k] += c;
        hiss_band_mean[k] += (k == 0 ? 1.0 : 2.0 * c) / (kGridPoints - kFirstHissPoint);
        if (i >= kFirstTopPoint) top_band_mean[k] += (k == 0 ? 1.0 : 2.0 * c) / (kGridPoints - kFirstTopPoint);
      }
      if (i > 0) {
        const double bark_step = Bark(hz) - Bark(hz - kGridStepHz);
        upper_step[i] = Double4::Repeat(DbToPower(-kUpperSlopeDbPerBark * bark_step));
        lower_step[i - 1] = Double4::Repeat(DbToPower(-kLowerSlopeDbPerBark * bark_step));
      }
    }
  }
};

const Tables& DesignTables() {
  static const Tables tables;
  return tables;
}

// The masking threshold at each grid point, steps^2 per critical band, of
// each lane's envelope (a_1 .. a_10 of its A(z)) and power (steps^2).
void MaskingThresholds(const std::array<Double4, kEnvelopeOrder>& lpc, Double4 power_steps,
                       std::array<Double4, kGridPoints>& threshold) {
  const Tables& t = DesignTables();
  std::array<Double4, kEnvelopeOrder> expanded;
  for (int k = 0; k < kEnvelopeOrder; ++k) expanded[k] = t.expansion[k] * lpc[k];
  // Point by point, so that each point's sums stay in registers; the
  // points' chains overlap.
  std::array<Double4, kSynthesisPoints> energy;
  for (int i = 0; i < kSynthesisPoints; ++i) {
    Double4 re = 1.0, im = 0.0;
    for (int k = 0; k < kEnvelopeOrder; ++k) {
      re += expanded[k] * t.envelope_cos[i][k];
      im -= expanded[k] * t.envelope_sin[i][k];
    }
    energy[i] = 1.0 / Max(re * re + im * im, 1e-9);
  }
  Double4 total{};
  for (int i = 0; i < kSynthesisPoints; ++i) total += energy[i];
  const Double4 scale = power_steps / total;
  for (int i = 0; i < kSynthesisPoints; ++i) energy[i] *= scale;
  // Spread up and down the Bark scale by two one-pole recursions, run side
  // by side. Above the synthesis band the energy is zero: there the upward
  // spread only decays, and the downward one is zero.
  std::array<Double4, kGridPoints> up;
  std::array<Double4, kSynthesisPoints> down;
  Double4 up_running{}, down_running{};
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
  for (int i = 0; i < kGridPoints; ++i) {
    const Double4 masked = i < kSynthesisPoints ? (up[i] + down[i] - energy[i]) * offset : up[i] * offset;
    threshold[i] = Max(masked, t.quiet_threshold[i]);
  }
}

// The mean of |A|^2 over a band, from the band's means of 1 and 2 cos(k w).
Double4 BandNoiseGain(const std::array<Double4, kLags>& a, const std::array<double, kLags>& band_mean) {
  Double4 gain{};
  for (int k = 0; k < kLags; ++k) {
    Double4 autocorrelation{};
    for (int j = 0; j + k < kLags; ++j) autocorrelation += a[j] * a[j + k];
    gain += autocorrelation * band_mean[k];
  }
  return gain;
}

// Plain rounding's white noise has a gain of 1 in every band.
constexpr double kPlainGain = 1.0 + 1e-9;

// Above plain rounding's noise in the band of those means.
Double4::Mask NoisierThanPlain(const std::array<Double4, kLags>& a, const std::array<double, kLags>& band_mean) {
  return ~(BandNoiseGain(a, band_mean) <= kPlainGain);
}

Double4::Mask HissesMoreThanPlain(const std::array<Double4, kLags>& a) {
  return NoisierThanPlain(a, DesignTables().hiss_band_mean);
}

// Above plain rounding's noise in the hiss band or in the top band.
Double4::Mask HissesOrTopsMoreThanPlain(const std::array<Double4, kLags>& a) {
  return HissesMoreThanPlain(a) | NoisierThanPlain(a, DesignTables().top_band_mean);
}

// Lags kFirst to kFirst + kCount - 1 of the cosine transform of weight, a
// few at a time so that their sums stay in registers.
template <int kFirst, int kCount>
void CosineTransform(const std::array<Double4, kGridPoints>& weight, std::array<Double4, kLags>& r) {
  const Tables& t = DesignTables();
  Double4 sums[kCount] = {};
  for (int i = 0; i < kGridPoints; ++i) {
    for (int k = 0; k < kCount; ++k) sums[k] += weight[i] * t.output_cos[i][kFirst + k];
  }
  std::copy(sums, sums + kCount, r.begin() + kFirst);
}

}  // namespace

std::array<ShapingFilter, kEnvelopeSubframes> DesignShapingFilters(const SpectralEnvelope& envelope,
                                                                   const std::array<float, kEnvelopeSubframes>& powers) {
  const Tables& t = DesignTables();
  Double4 power;
  std::array<Double4, kEnvelopeOrder> lpc;
  for (int s = 0; s < kEnvelopeSubframes; ++s) {
    power.SetLane(s, powers[s]);
    for (int k = 0; k < kEnvelopeOrder; ++k) lpc[k].SetLane(s, envelope[s][k]);
  }
  const Double4::Mask shaped = kShapingFloorPower <= power;
  // A lane rounded plainly still runs, on a power that keeps its arithmetic
  // ordinary, and its result is dropped.
  const Double4 power_steps = Select(shaped, power, kShapingFloorPower) * kStepsPerUnit * kStepsPerUnit;
  std::array<ShapingFilter, kEnvelopeSubframes> filters{};
  if (!shaped.Any()) return filters;
  std::array<Double4, kGridPoints> threshold;
  MaskingThresholds(lpc, power_steps, threshold);
  // The weight of the speech band's noise; the hiss band's is set apart.
  const Double4 in_band_scale = Max(Double4(kLevelledInBandPowerSteps) / power_steps, 1.0);
  std::array<Double4, kGridPoints> weight;
  Double4 mean_weight{};
  for (int i = 0; i < kGridPoints; ++i) {
    weight[i] = i < kFirstHissPoint ? 1.0 / threshold[i] + t.in_band_weight[i] * in_band_scale : Double4(0.0);
    mean_weight += weight[i];
  }
  mean_weight = mean_weight * (1.0 / kFirstHissPoint);
  std::array<Double4, kLags> r;
  CosineTransform<0, 5>(weight, r);
  CosineTransform<5, 5>(weight, r);
  CosineTransform<10, kLags - 10>(weight, r);
  // The hiss band weighs the same at each of its points, so that its noise
  // stays flat; how much it weighs is searched for: the least weight whose
  // filter leaves no more noise there than plain rounding. Less weight would
  // hide speech-band noise in the hiss; more would pull noise into the band.
  const auto design = [&](Double4 hiss_weight) {
    hiss_weight *= mean_weight;
    std::array<Double4, kLags> weighted;
    for (int k = 0; k < kLags; ++k) weighted[k] = r[k] + hiss_weight * t.hiss_band_transform[k];
    weighted[0] *= 1.0 + kWhiteNoiseCorrection;
    return LevinsonRecursion<kShapingOrder>(weighted);
  };
  // The geometric middle by a square root, which rounds alike everywhere.
  Double4 too_light = kLightestHissWeight, heavy_enough = kHeaviestHissWeight;
  std::array<Double4, kLags> a = design(heavy_enough);
  for (int step = 0; step < kHissWeightSteps; ++step) {
    Double4 middle;
    for (int s = 0; s < kEnvelopeSubframes; ++s) middle.SetLane(s, std::sqrt(too_light.Lane(s) * heavy_enough.Lane(s)));
    const std::array<Double4, kLags> candidate = design(middle);
    const Double4::Mask hisses = HissesMoreThanPlain(candidate);
    too_light = Select(hisses, middle, too_light);
    heavy_enough = Select(hisses, heavy_enough, middle);
    for (int k = 0; k < kLags; ++k) a[k] = Select(hisses, a[k], candidate[k]);
  }
  // Bound the noise power gain, and the noise of the top band, by widening
  // the filter's bandwidth, which brings it towards plain rounding.
  Double4::Mask widening = shaped;
  for (int attempt = 0; attempt < 16; ++attempt) {
    Double4 gain{};
    for (const Double4& c : a) gain += c * c;
    widening &= ~(gain <= t.max_noise_gain) | HissesOrTopsMoreThanPlain(a);
    if (!widening.Any()) break;
    for (int k = 1; k <= kShapingOrder; ++k) a[k] = Select(widening, a[k] * t.widening[k], a[k]);
  }
  // A filter that still leaves more noise than plain rounding above 4.5 kHz
  // or above 8 kHz is dropped: that subframe rounds plainly.
  const Double4::Mask kept = shaped & ~HissesOrTopsMoreThanPlain(a);
  for (int s = 0; s < kEnvelopeSubframes; ++s) {
    for (int k = 0; k < kShapingOrder && kept.Holds(s); ++k) filters[s][k] = static_cast<float>(a[k + 1].Lane(s));
  }
  return filters;
}

ShapingFilter DesignShapingFilter(const std::array<float, kEnvelopeOrder>& lpc, float power) {
  SpectralEnvelope envelope{};
  envelope[0] = lpc;
  std::array<float, kEnvelopeSubframes> powers{};
  powers[0] = power;
  return DesignShapingFilters(envelope, powers)[0];
}

}  // namespace speech_codec
