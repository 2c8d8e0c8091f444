/*
 * Decodes a frame in two passes: the LPC polynomials of all subframes first, since the postfilter
 * is set up from the whole set, then excitation, synthesis and output subframe by subframe. Lag,
 * pitch gain, gain prediction and filter memory carry over between subframes and frames, so frames
 * must be decoded in order.
 */
#include "decoder/decoder_core.h"

#include <algorithm>
#include <cmath>

#include "common/adaptive_codebook.h"
#include "common/algebraic_codebook.h"
#include "common/gain_limits.h"
#include "common/pitch_lag.h"

namespace speech_codec {

DecoderCore::DecoderCore(const CodecTables& tables, bool postfilter)
    : tables_(tables), postfilter_enabled_(postfilter) {}

void DecoderCore::DecodeFrame(const FrameParameters& parameters, std::span<float, kFrameSamples> output) {
  constexpr int L = kSubframeSamples;
  const LsfVector lsf = lsf_predictor_.Decode(tables_.lsf, parameters);
  for (int s = 0; s < kSubframes; ++s) subframe_lpc_[s] = LsfToLpc(InterpolateLsf(previous_lsf_, lsf, s));
  if (postfilter_enabled_) postfilter_.StartFrame(subframe_lpc_);
  for (int s = 0; s < kSubframes; ++s) {
    const LpcCoefficients lpc = subframe_lpc_[s];
    // A relative code builds on the lag just decoded: after 120 thirds (40 samples) the base is 3
    // * 35 - 2 = 103, so codes 0 to 31 give 103 to 134.
    const int lag_thirds = s % 2 == 0 ? DecodeAbsoluteLag(parameters.pitch_lag[s])
                                      : DecodeRelativeLag(parameters.pitch_lag[s], previous_lag_thirds_);
    previous_lag_thirds_ = lag_thirds;
    const int whole_lag = NearestWholeLag(lag_thirds);

    float* excitation = excitation_.Subframe(s);
    BuildAdaptiveVector(excitation, lag_thirds, L);
    float fixed_vector[L];
    // Sharpening uses the preceding subframe's pitch gain, because this one's gains need the
    // energy of the finished fixed vector.
    BuildFixedVector(parameters.pulse_positions[s], parameters.pulse_signs[s], whole_lag,
                     SharpeningFromPitchGain(previous_pitch_gain_), fixed_vector);
    float code_energy = 0.0f;
    for (float value : fixed_vector) code_energy += value * value;
    const unsigned gain_code = parameters.gain[s] % kGainCodebookSize;
    const DecodedGains gains = LimitGains(
        DecodeGains(tables_.gain, gain_code, gain_predictor_.PredictCodeGain(tables_.gain, code_energy)), excitation,
        code_energy);
    // The predictor takes the table's factor, not the limited gain.
    gain_predictor_.Update(tables_.gain.code_gain_factor[gain_code]);
    previous_pitch_gain_ = gains.pitch;
    CombineExcitation(excitation, fixed_vector, gains.pitch, gains.code);

    float synthesis[L];
    SynthesiseLimited(lpc, excitation, synthesis, synthesis_memory_);
    float* out = output.data() + s * L;
    if (postfilter_enabled_) {
      postfilter_.ProcessSubframe(s, synthesis, lag_thirds, out);
    } else {
      std::copy(synthesis, synthesis + L, out);
    }
    // The postfilter can raise a peak beyond the 16-bit range: the subframe
    // is scaled down to fit rather than clipped; the clamp catches the rest.
    float peak = 0.0f;
    for (int n = 0; n < L; ++n) peak = std::max(peak, std::fabs(out[n]));
    // Only the output is scaled; excitation and synthesis memory keep their level for the next
    // subframe.
    const float scale = peak > kPeakLimit ? kPeakLimit / peak : 1.0f;
    for (int n = 0; n < L; ++n) out[n] = std::clamp(out[n] * scale, -kSynthesisLimit, kSynthesisLimit);
  }
  excitation_.EndFrame();
  // Replaced only after interpolation, which needs the old LSFs.
  previous_lsf_ = lsf;
}

}  // namespace speech_codec
