// The CELP encoder proper, on float samples and with the quantiser tables
// given by reference (the public Encoder uses the trained ones).
#pragma once

#include <array>
#include <span>

#include "common/excitation.h"
#include "common/frame_parameters.h"
#include "common/gain_prediction.h"
#include "common/lsf_dequantiser.h"
#include "encoder/gain_quantisation.h"
#include "encoder/input_high_pass.h"
#include "encoder/lpc_analysis.h"
#include "encoder/lsf_quantisation.h"

namespace speech_codec {

// Lets the training tool see what the encoder measures.
class EncoderObserver {
 public:
  virtual ~EncoderObserver() = default;
  // The frame's unquantised LSFs, from the analysis over the frame and the
  // 80 samples before it.
  virtual void OnFrameLsf(const LsfVector& /*lsf*/) {}
  // The gain correlations of a subframe and its predicted fixed codebook gain.
  virtual void OnSubframeGains(const GainCorrelations& /*correlations*/, float /*predicted_code_gain*/,
                               float /*code_energy*/) {}
  // The subframe's local synthesis: what the decoder makes of the subframe
  // before its postfilter.
  virtual void OnSubframeSynthesis(std::span<const float, kSubframeSamples> /*synthesis*/) {}
};

class EncoderCore {
 public:
  explicit EncoderCore(const CodecTables& tables, EncoderObserver* observer = nullptr);
  FrameParameters EncodeFrame(std::span<const float, kFrameSamples> speech);

 private:
  void EncodeSubframe(int subframe, const float* speech, const LpcCoefficients& coded_lpc,
                      const LpcCoefficients& weighting_lpc, FrameParameters& parameters);

  const CodecTables& tables_;
  EncoderObserver* observer_;
  InputHighPass high_pass_;
  LpcAnalyser analyser_;
  LsfQuantiser lsf_quantiser_;
  LsfPredictor lsf_predictor_;
  LsfVector previous_coded_lsf_ = NeutralLsf();
  LsfVector previous_lsf_ = NeutralLsf();  // the observer's
  LsfVector previous_subframe_lsf_ = NeutralLsf();
  GainPredictor gain_predictor_;
  ExcitationHistory excitation_;
  float previous_pitch_gain_ = 0.0f;
  int previous_lag_thirds_ = 3 * 40;
  std::array<int, 2> open_loop_lag_{};
  // Past speech for the analysis filter, and the weighting filter of the
  // open-loop pitch search with its weighted speech history.
  FilterMemory speech_memory_{};
  FilterMemory weighting_input_memory_{}, weighting_output_memory_{};
  std::array<float, kMaxPitchLag + kFrameSamples> weighted_speech_{};
  // Error between speech and synthesis, before and after weighting: the
  // states from which each subframe's target is computed.
  FilterMemory error_memory_{}, weighted_error_input_memory_{}, weighted_error_memory_{};
  FilterMemory synthesis_memory_{};
};

// Bandwidth expansion factors of the perceptual weighting A(z/g1)/A(z/g2).
inline constexpr float kWeightingNumerator = 0.94f;
inline constexpr float kWeightingDenominator = 0.6f;

}  // namespace speech_codec
