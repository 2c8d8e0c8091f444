#include "decoder/postfilter.h"

#include <algorithm>
#include <cmath>

#include "common/adaptive_codebook.h"
#include "common/float_lanes.h"
#include "common/pitch_lag.h"

namespace speech_codec {
namespace {
constexpr float kNumeratorGamma = 0.65f;
// The short-term stage's denominator runs from the first factor, under an
// envelope whose formants are already sharp (the flatness below at or under
// kPeakyFlatness), to the second, under a flat one (at or above
// kFlatFlatness): peaks that stand out need less deepening of the valleys,
// and sharpening them further colours the voice.
constexpr float kPeakyDenominatorGamma = 0.70f;
constexpr float kFlatDenominatorGamma = 0.80f;
constexpr float kPeakyFlatness = 0.02f;
constexpr float kFlatFlatness = 0.2f;
constexpr float kTiltGamma = 0.3f;
// A fixed lift of the lows after the tilt compensation, 1 + 0.1 z^-1
// (+0.8 dB at 0 Hz, -0.9 dB at 4 kHz): the stages above thin the band
// below the first formant, which carries much of a voice's body.
constexpr float kLowLift = 0.1f;
constexpr float kLongTermGamma = 0.3f;
// Coded lags from here on (a pitch of 133 Hz or lower) get no long-term
// stage: a low voice's many close harmonics are not periodic enough within
// a subframe to comb, and combing them cost such voices more than it gave.
constexpr int kLongestEmphasisedLagThirds = 3 * 60 - 1;
constexpr float kVoicingThreshold = 0.5f;  // squared normalised correlation
constexpr float kGainSmoothing = 0.9f;
constexpr int kTiltResponseLength = 20;

// The tilt compensation of each subframe, from the first correlation of the
// short-term stage's impulse response: it takes back part of the tilt that
// stage adds, either way, raising the highs under a low-pass envelope and
// lowering them under a high-pass one; kLowLift is added to it. The four
// subframes' responses are computed side by side, one to a lane, each lane as
// the response alone:
// start - d1 r1 - ... - d10 r10 per sample, newest first, where start is the
// numerator while it lasts.
std::array<float, kSubframes> TiltFactors(const std::array<LpcCoefficients, kSubframes>& numerator,
                                          const std::array<LpcCoefficients, kSubframes>& denominator) {
  static_assert(kSubframes == 4);
  Float4 start[kLpcOrder + 1], d[kLpcOrder + 1];
  for (int k = 0; k <= kLpcOrder; ++k) {
    start[k] = Float4{numerator[0][k], numerator[1][k], numerator[2][k], numerator[3][k]};
    d[k] = Float4{denominator[0][k], denominator[1][k], denominator[2][k], denominator[3][k]};
  }
  Float4 recent[kLpcOrder] = {};  // newest first
  Float4 r0{}, r1{};
#pragma GCC unroll kTiltResponseLength
  for (int n = 0; n < kTiltResponseLength; ++n) {
    Float4 sum = n <= kLpcOrder ? start[n] : Float4{};
    for (int k = 1; k <= std::min(n, kLpcOrder); ++k) sum -= d[k] * recent[k - 1];
    r0 += sum * sum;
    if (n > 0) r1 += sum * recent[0];
    for (int k = kLpcOrder - 1; k > 0; --k) recent[k] = recent[k - 1];
    recent[0] = sum;
  }
  std::array<float, kSubframes> tilt;
  for (int s = 0; s < kSubframes; ++s) tilt[s] = kLowLift - kTiltGamma * r1[s] / std::max(r0[s], 1e-6f);
  return tilt;
}

// How flat the envelope 1/A(z) is: the product of (1 - k^2) over its
// reflection coefficients, the inverse of its prediction gain; 1 for a flat
// envelope, near 0 for sharp formants. Found by stepping the polynomial down
// order by order; an envelope that is not stable counts as sharp.
float EnvelopeFlatness(const LpcCoefficients& lpc) {
  LpcCoefficients a = lpc;
  float flatness = 1.0f;
  for (int order = kLpcOrder; order >= 1; --order) {
    const float k = a[order];
    const float remaining = 1.0f - k * k;
    if (!(remaining > 0.0f)) return 0.0f;
    flatness *= remaining;
    const float inverse = 1.0f / remaining;  // one division an order, not one a coefficient
    const LpcCoefficients higher = a;
    for (int i = 1; i < order; ++i) a[i] = (higher[i] - k * higher[order - i]) * inverse;
  }
  return flatness;
}

float DenominatorGamma(const LpcCoefficients& lpc) {
  const float flat =
      std::clamp((EnvelopeFlatness(lpc) - kPeakyFlatness) / (kFlatFlatness - kPeakyFlatness), 0.0f, 1.0f);
  return kPeakyDenominatorGamma + (kFlatDenominatorGamma - kPeakyDenominatorGamma) * flat;
}

// The long-term stage: residual[n] + g residual[n - T], scaled by 1 / (1 + g),
// with T the lag within a sample of the coded one, in thirds of a sample,
// that correlates best, and g from that correlation; in unvoiced subframes
// (normalised correlation below the threshold) and at low pitches it passes
// the residual unchanged. Thirds matter for high voices: half a sample off at a 250 Hz
// pitch turns the harmonics near 3 kHz by a third of a cycle.
// residual: in, the subframe, with kLongTermHistory samples before it;
// emphasised: out, the subframe.
void EmphasisePitch(const float* residual, int lag_thirds, float* emphasised) {
  constexpr int L = kSubframeSamples;
  if (lag_thirds > kLongestEmphasisedLagThirds) {
    std::copy(residual, residual + L, emphasised);
    return;
  }
  float best_delayed[L] = {};
  float best_correlation = 0.0f, best_energy = 1.0f;
  const int first = std::max(kMinLagThirds, lag_thirds - kLagResolution);
  const int last = std::min(kMaxLagThirds, lag_thirds + kLagResolution);
  for (int candidate = first; candidate <= last; ++candidate) {
    float delayed[L];
    DelayByLag(residual, candidate, L, delayed);
    float correlation = 0.0f, energy = 0.0f;
    for (int n = 0; n < L; ++n) {
      correlation += residual[n] * delayed[n];
      energy += delayed[n] * delayed[n];
    }
    energy = std::max(energy, 1.0f);
    if (correlation > 0.0f && correlation * correlation * best_energy > best_correlation * best_correlation * energy) {
      best_correlation = correlation;
      best_energy = energy;
      std::copy(delayed, delayed + L, best_delayed);
    }
  }
  float current_energy = 1.0f;
  for (int n = 0; n < L; ++n) current_energy += residual[n] * residual[n];
  float gain = 0.0f;
  if (best_correlation > 0.0f &&
      best_correlation * best_correlation >= kVoicingThreshold * best_energy * current_energy) {
    gain = kLongTermGamma * std::min(best_correlation / best_energy, 1.0f);
  }
  const float normalise = 1.0f / (1.0f + gain);
  for (int n = 0; n < L; ++n) emphasised[n] = normalise * (residual[n] + gain * best_delayed[n]);
}

}  // namespace

void Postfilter::StartFrame(const std::array<LpcCoefficients, kSubframes>& lpc) {
  for (int s = 0; s < kSubframes; ++s) {
    numerator_[s] = BandwidthExpand(lpc[s], kNumeratorGamma);
    denominator_[s] = BandwidthExpand(lpc[s], DenominatorGamma(lpc[s]));
  }
  tilt_ = TiltFactors(numerator_, denominator_);
}

void Postfilter::ProcessSubframe(int s, const float* synthesis, int lag_thirds, float* output) {
  constexpr int L = kSubframeSamples;
  std::copy(residual_history_.begin() + L, residual_history_.end(), residual_history_.begin());
  float* residual = residual_history_.data() + kLongTermHistory;
  AnalysisFilter(numerator_[s], synthesis, residual, L, numerator_memory_, true);

  float emphasised[L];
  EmphasisePitch(residual, lag_thirds, emphasised);

  // Short-term stage.
  float shaped[L];
  SynthesisFilter(denominator_[s], emphasised, shaped, L, denominator_memory_, true, 65536.0f);

  // The filter states in locals while the loops run: output might alias
  // them for all the compiler knows, and it would store them every sample.
  const float tilt = tilt_[s];
  float previous = tilt_memory_;
  for (int n = 0; n < L; ++n) {
    const float value = shaped[n];
    shaped[n] = value + tilt * previous;
    previous = value;
  }
  tilt_memory_ = previous;

  // Gain control: the output keeps the synthesis energy.
  float input_energy = 0.0f, output_energy = 0.0f;
  for (int n = 0; n < L; ++n) {
    input_energy += synthesis[n] * synthesis[n];
    output_energy += shaped[n] * shaped[n];
  }
  const float target_gain =
      output_energy > 1e-3f ? std::min(std::sqrt(input_energy / output_energy), 4.0f) : 0.0f;
  float gain = smoothed_gain_;
  for (int n = 0; n < L; ++n) {
    gain = kGainSmoothing * gain + (1.0f - kGainSmoothing) * target_gain;
    output[n] = gain * shaped[n];
  }
  smoothed_gain_ = gain;
}

}  // namespace speech_codec
