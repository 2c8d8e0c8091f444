// The CELP decoder proper: parameters to 8 kHz synthesis, then the
// postfilter. Any parameters (from any 20 bytes) give bounded output.
#pragma once

#include <span>

#include "common/excitation.h"
#include "common/frame_parameters.h"
#include "common/gain_prediction.h"
#include "common/lsf_dequantiser.h"
#include "decoder/postfilter.h"

namespace speech_codec {

class DecoderCore {
 public:
  explicit DecoderCore(const CodecTables& tables, bool postfilter = true);
  // out: 160 samples, within the 16-bit range.
  void DecodeFrame(const FrameParameters& parameters, std::span<float, kFrameSamples> output);
  // The LPC polynomial of each subframe of the frame last decoded.
  const std::array<LpcCoefficients, kSubframes>& SubframeLpc() const { return subframe_lpc_; }

 private:
  const CodecTables& tables_;
  bool postfilter_enabled_;
  LsfPredictor lsf_predictor_;
  LsfVector previous_lsf_ = NeutralLsf();
  GainPredictor gain_predictor_;
  ExcitationHistory excitation_;
  float previous_pitch_gain_ = 0.0f;
  int previous_lag_thirds_ = 3 * 40;
  FilterMemory synthesis_memory_{};
  Postfilter postfilter_;
  std::array<LpcCoefficients, kSubframes> subframe_lpc_{};
};

}  // namespace speech_codec
