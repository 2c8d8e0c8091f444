#include "encoder/encoder_core.h"

#include <algorithm>
#include <cstring>

#include "common/algebraic_codebook.h"
#include "common/float_lanes.h"
#include "common/gain_limits.h"
#include "common/pitch_lag.h"
#include "encoder/fixed_codebook_search.h"
#include "encoder/lsf_quantisation.h"
#include "encoder/lsf_target.h"
#include "encoder/pitch_search.h"

namespace speech_codec {
EncoderCore::EncoderCore(const CodecTables& tables, EncoderObserver* observer)
    : tables_(tables), observer_(observer), lsf_quantiser_(tables.lsf) {}

FrameParameters EncoderCore::EncodeFrame(std::span<const float, kFrameSamples> input) {
  std::array<float, kFrameSamples> filtered;
  std::copy(input.begin(), input.end(), filtered.begin());
  high_pass_.Process(filtered);
  const std::span<const float, kFrameSamples> speech(filtered);
  FrameParameters parameters;
  // Short-term analysis and LSF quantisation. The frame's own spectrum is
  // only for an observer; the subframes' spectra are what the coded LSFs
  // aim at, through the decoder's interpolation, and what the weighting
  // filter follows.
  analyser_.Push(speech);
  if (observer_) {
    LsfVector lsf = previous_lsf_;
    if (!LpcToLsf(analyser_.AnalyseFrame(), lsf)) lsf = previous_lsf_;
    StabiliseLsf(lsf, 0.01f);
    previous_lsf_ = lsf;
    observer_->OnFrameLsf(lsf);
  }
  const std::array<LpcCoefficients, kSubframes> subframe_lpc = analyser_.AnalyseSubframes();
  std::array<LsfVector, kSubframes> subframe_lsf;
  for (int s = 0; s < kSubframes; ++s) {
    const LsfVector& before = s == 0 ? previous_subframe_lsf_ : subframe_lsf[s - 1];
    subframe_lsf[s] = before;
    if (!LpcToApproximateLsf(subframe_lpc[s], subframe_lsf[s])) subframe_lsf[s] = before;
    StabiliseLsf(subframe_lsf[s], 0.01f);
  }
  previous_subframe_lsf_ = subframe_lsf[kSubframes - 1];
  const LsfTarget aim = InterpolatedLsfTarget(subframe_lsf, SubframeEmphasis(speech), previous_coded_lsf_);
  const LsfVector prediction = lsf_predictor_.Prediction(tables_.lsf);
  LsfVector target;
  for (int i = 0; i < kLpcOrder; ++i) target[i] = aim.lsf[i] - prediction[i];
  lsf_quantiser_.Quantise(target, aim.weights, parameters);
  const LsfVector coded_lsf = lsf_predictor_.Decode(tables_.lsf, parameters);

  std::array<LpcCoefficients, kSubframes> coded_lpc;
  for (int s = 0; s < kSubframes; ++s) coded_lpc[s] = LsfToLpc(InterpolateLsf(previous_coded_lsf_, coded_lsf, s));
  // Each subframe's noise is shaped by its own spectrum, formants as sharp
  // as analysed: the coded envelope, interpolated over the frame, lags and
  // blurs them.
  const std::array<LpcCoefficients, kSubframes>& weighting_lpc = subframe_lpc;

  // Weighted speech of the whole frame for the open-loop pitch estimates.
  std::copy(weighted_speech_.begin() + kFrameSamples, weighted_speech_.end(), weighted_speech_.begin());
  float* weighted = weighted_speech_.data() + kMaxPitchLag;
  for (int s = 0; s < kSubframes; ++s) {
    const int offset = s * kSubframeSamples;
    float numerator_output[kSubframeSamples];
    AnalysisFilter(BandwidthExpand(weighting_lpc[s], kWeightingNumerator), speech.data() + offset,
                   numerator_output, kSubframeSamples, weighting_input_memory_, true);
    SynthesisFilter(BandwidthExpand(weighting_lpc[s], kWeightingDenominator), numerator_output,
                    weighted + offset, kSubframeSamples, weighting_output_memory_, true);
  }
  const int half = kFrameSamples / 2;
  open_loop_lag_ = {OpenLoopPitch(weighted, half), OpenLoopPitch(weighted + half, half)};

  for (int s = 0; s < kSubframes; ++s) {
    EncodeSubframe(s, speech.data() + s * kSubframeSamples, coded_lpc[s], weighting_lpc[s], parameters);
  }
  excitation_.EndFrame();
  previous_coded_lsf_ = coded_lsf;
  return parameters;
}

void EncoderCore::EncodeSubframe(int s, const float* speech, const LpcCoefficients& coded_lpc,
                                 const LpcCoefficients& weighting_lpc, FrameParameters& parameters) {
  constexpr int L = kSubframeSamples;
  const LpcCoefficients numerator = BandwidthExpand(weighting_lpc, kWeightingNumerator);
  const LpcCoefficients denominator = BandwidthExpand(weighting_lpc, kWeightingDenominator);

  // Target: the residual through the weighted synthesis filter, started
  // from the error states, is the weighted speech minus the ringing of the
  // past synthesis. The impulse response of W(z) / A^(z) is computed
  // beside it: the two do not depend on one another, so their filters run
  // side by side.
  float residual[L], error[L], weighted_error[L], target[L];
  float numerator_impulse[L] = {}, through_coded[L], impulse[L];
  for (int i = 0; i <= kLpcOrder; ++i) numerator_impulse[i] = numerator[i];
  FilterMemory no_past{}, no_past_either{};
  AnalysisFilter(coded_lpc, speech, residual, L, speech_memory_, true);
  SynthesisFilterPair({coded_lpc, residual, error, error_memory_, false},
                      {coded_lpc, numerator_impulse, through_coded, no_past, false}, L);
  AnalysisFilter(numerator, error, weighted_error, L, weighted_error_input_memory_, false);
  SynthesisFilterPair({denominator, weighted_error, target, weighted_error_memory_, false},
                      {denominator, through_coded, impulse, no_past_either, false}, L);

  // Adaptive codebook.
  float* excitation = excitation_.Subframe(s);
  // The lag of relative code 0, for the second subframe of each pair.
  const int first = RelativeLagBase(previous_lag_thirds_);
  float filtered_adaptive[L];
  const AdaptiveChoice adaptive =
      s % 2 == 0 ? SearchAroundOpenLoopLag(excitation, target, impulse, open_loop_lag_[s / 2], filtered_adaptive)
                 : SearchAdaptiveCodebook(excitation, target, impulse, first, first + kRelativeLagCodes - 1,
                                          filtered_adaptive);
  int lag_thirds = adaptive.lag_thirds;
  if (s % 2 == 0) {
    parameters.pitch_lag[s] = static_cast<std::uint16_t>(EncodeAbsoluteLag(lag_thirds));
    lag_thirds = DecodeAbsoluteLag(parameters.pitch_lag[s]);
  } else {
    parameters.pitch_lag[s] = static_cast<std::uint16_t>(lag_thirds - first);
    lag_thirds = DecodeRelativeLag(parameters.pitch_lag[s], previous_lag_thirds_);
  }
  previous_lag_thirds_ = lag_thirds;

  // Fixed codebook on what the adaptive codebook leaves.
  const int whole_lag = NearestWholeLag(lag_thirds);
  const float sharpening = SharpeningFromPitchGain(previous_pitch_gain_);
  float fixed_target[L], sharpened_impulse[L];
  for (int n = 0; n < L; ++n) fixed_target[n] = target[n] - adaptive.gain * filtered_adaptive[n];
  std::copy(impulse, impulse + L, sharpened_impulse);
  SharpenForPitch(sharpened_impulse, whole_lag, sharpening);
  const FixedChoice fixed = SearchFixedCodebook(fixed_target, sharpened_impulse);
  parameters.pulse_positions[s] = static_cast<std::uint16_t>(fixed.position_code);
  parameters.pulse_signs[s] = static_cast<std::uint16_t>(fixed.sign_code);
  float fixed_vector[L], filtered_fixed[L];
  BuildFixedVector(fixed.position_code, fixed.sign_code, whole_lag, sharpening, fixed_vector);
  // The sharpened vector through the impulse response is the four pulses
  // through the sharpened response: four shifted copies of it. Zeros before
  // the response let each copy cover the whole subframe in lanes: they add
  // signed zeros to sums that are never -0, which leaves them as they are.
  float padded_impulse[2 * L];
  std::fill(padded_impulse, padded_impulse + L, 0.0f);
  std::copy(sharpened_impulse, sharpened_impulse + L, padded_impulse + L);
  Float4 filtered_lanes[L / 4] = {};
  const std::array<int, kPulses> positions = DecodePulsePositions(fixed.position_code);
  for (int k = 0; k < kPulses; ++k) {
    const Float4 sign = Broadcast((fixed.sign_code >> k) & 1u ? 1.0f : -1.0f);
    const float* shifted = padded_impulse + L - positions[k];
    #pragma GCC unroll 16
    for (int g = 0; g < L / 4; ++g) filtered_lanes[g] += sign * Load4(shifted + 4 * g);
  }
  std::memcpy(filtered_fixed, filtered_lanes, sizeof filtered_lanes);

  // Gains.
  float code_energy = 0.0f;
  for (float value : fixed_vector) code_energy += value * value;
  const float predicted = gain_predictor_.PredictCodeGain(tables_.gain, code_energy);
  const GainCorrelations correlations = CorrelateForGains(target, filtered_adaptive, filtered_fixed);
  if (observer_) observer_->OnSubframeGains(correlations, predicted, code_energy);
  parameters.gain[s] = static_cast<std::uint16_t>(QuantiseGains(tables_.gain, correlations, predicted));
  const DecodedGains gains =
      LimitGains(DecodeGains(tables_.gain, parameters.gain[s], predicted), excitation, code_energy);
  gain_predictor_.Update(tables_.gain.code_gain_factor[parameters.gain[s]]);
  previous_pitch_gain_ = gains.pitch;

  // Excitation and the error states for the next subframe, from the same
  // clamped and limited synthesis as the decoder's. When the limits changed
  // the synthesis, the weighted error is the error itself through W(z);
  // otherwise it follows from the filtered vectors, at no cost.
  CombineExcitation(excitation, fixed_vector, gains.pitch, gains.code);
  float synthesis[L];
  const bool limited = SynthesiseLimited(coded_lpc, excitation, synthesis, synthesis_memory_);
  if (observer_) observer_->OnSubframeSynthesis(std::span<const float, L>(synthesis));
  for (int n = 0; n < L; ++n) error[n] = speech[n] - synthesis[n];
  std::copy(error + L - kLpcOrder, error + L, error_memory_.begin());
  if (limited) {
    AnalysisFilter(numerator, error, weighted_error, L, weighted_error_input_memory_, true);
    SynthesisFilter(denominator, weighted_error, weighted_error, L, weighted_error_memory_, true);
  } else {
    for (int n = 0; n < L; ++n) {
      weighted_error[n] = target[n] - gains.pitch * filtered_adaptive[n] - gains.code * filtered_fixed[n];
    }
    std::copy(error + L - kLpcOrder, error + L, weighted_error_input_memory_.begin());
    std::copy(weighted_error + L - kLpcOrder, weighted_error + L, weighted_error_memory_.begin());
  }
}

}  // namespace speech_codec
