#include "decoder/decoder_core.h"

#include <algorithm>

#include "common/adaptive_codebook.h"
#include "common/algebraic_codebook.h"
#include "common/pitch_lag.h"

namespace speech_codec {
namespace {
// The synthesis is clamped to the 16-bit range inside its recursion: the
// output limiter against frames that would blow it up.
constexpr float kSynthesisLimit = 32767.0f;
}

DecoderCore::DecoderCore(const CodecTables& tables, bool postfilter)
    : tables_(tables), postfilter_enabled_(postfilter) {}

void DecoderCore::DecodeFrame(const FrameParameters& parameters, std::span<float, kFrameSamples> output) {
  constexpr int L = kSubframeSamples;
  const LsfVector lsf = lsf_predictor_.Decode(tables_.lsf, parameters);
  for (int s = 0; s < kSubframes; ++s) {
    const LpcCoefficients lpc = LsfToLpc(InterpolateLsf(previous_lsf_, lsf, s));
    const int lag_thirds = s % 2 == 0 ? DecodeAbsoluteLag(parameters.pitch_lag[s])
                                      : DecodeRelativeLag(parameters.pitch_lag[s], previous_lag_thirds_);
    previous_lag_thirds_ = lag_thirds;
    const int whole_lag = NearestWholeLag(lag_thirds);

    float* excitation = excitation_.Subframe(s);
    BuildAdaptiveVector(excitation, lag_thirds, L);
    float fixed_vector[L];
    BuildFixedVector(parameters.pulse_positions[s], parameters.pulse_signs[s], whole_lag,
                     SharpeningFromPitchGain(previous_pitch_gain_), fixed_vector);
    float code_energy = 0.0f;
    for (float value : fixed_vector) code_energy += value * value;
    const unsigned gain_code = parameters.gain[s] % kGainCodebookSize;
    const DecodedGains gains =
        DecodeGains(tables_.gain, gain_code, gain_predictor_.PredictCodeGain(tables_.gain, code_energy));
    gain_predictor_.Update(tables_.gain.code_gain_factor[gain_code]);
    previous_pitch_gain_ = gains.pitch;
    CombineExcitation(excitation, fixed_vector, gains.pitch, gains.code);

    float synthesis[L];
    SynthesisFilter(lpc, excitation, synthesis, L, synthesis_memory_, true, kSynthesisLimit);
    float* out = output.data() + s * L;
    if (postfilter_enabled_) {
      postfilter_.ProcessSubframe(synthesis, lpc, whole_lag, out);
    } else {
      std::copy(synthesis, synthesis + L, out);
    }
    for (int n = 0; n < L; ++n) out[n] = std::clamp(out[n], -kSynthesisLimit, kSynthesisLimit);
  }
  excitation_.EndFrame();
  previous_lsf_ = lsf;
}

}  // namespace speech_codec
