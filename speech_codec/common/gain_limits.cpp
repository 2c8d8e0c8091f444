#include "common/gain_limits.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {
// Mean squares, per sample.
constexpr float kLoudExcitationPower = 1e7f;     // 70 dB
constexpr float kLoudPitchGain = 0.9f;           // above it, the excitation decays
constexpr float kMaxCodePower = 4e7f;            // 76 dB
constexpr float kMaxSynthesisPower = 2.5e8f;     // 84 dB, about -6 dB of full scale

float MeanSquare(const float* x) {
  float sum = 0.0f;
  for (int n = 0; n < kSubframeSamples; ++n) sum += x[n] * x[n];
  return sum / kSubframeSamples;
}
}  // namespace

DecodedGains LimitGains(const DecodedGains& gains, const float* adaptive_vector, float code_energy) {
  DecodedGains limited = gains;
  if (MeanSquare(adaptive_vector) > kLoudExcitationPower) limited.pitch = std::min(limited.pitch, kLoudPitchGain);
  const float code_power = gains.code * gains.code * code_energy / kSubframeSamples;
  if (code_power > kMaxCodePower) limited.code = gains.code * std::sqrt(kMaxCodePower / code_power);
  return limited;
}

bool SynthesiseLimited(const LpcCoefficients& lpc, float* excitation, float* synthesis, FilterMemory& memory) {
  // First without the clamp, which would hide how loud the synthesis is.
  const FilterMemory start = memory;
  SynthesisFilter(lpc, excitation, synthesis, kSubframeSamples, memory, true);
  const float power = MeanSquare(synthesis);
  float peak = 0.0f;
  for (int n = 0; n < kSubframeSamples; ++n) peak = std::max(peak, std::fabs(synthesis[n]));
  if (power <= kMaxSynthesisPower && peak <= kPeakLimit) return false;
  // Too loud or beyond the 16-bit range: the excitation and the filter state
  // are scaled alike, so that the whole synthesis, the ringing of a sharp
  // resonance included, meets both limits instead of being clipped; the
  // clamp is left for what is not finite.
  const float scale = std::min(power > kMaxSynthesisPower ? std::sqrt(kMaxSynthesisPower / power) : 1.0f,
                               peak > kPeakLimit ? kPeakLimit / peak : 1.0f);
  for (int n = 0; n < kSubframeSamples; ++n) excitation[n] *= scale;
  for (int i = 0; i < kLpcOrder; ++i) memory[i] = start[i] * scale;
  SynthesisFilter(lpc, excitation, synthesis, kSubframeSamples, memory, true, kSynthesisLimit);
  return true;
}

}  // namespace speech_codec
