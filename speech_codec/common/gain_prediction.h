// Gain prediction and dequantisation: the fixed codebook gain is predicted
// from the energies of the past subframes (a fourth-order moving average of
// the coded correction factors, in dB) and the coded factor scales the
// prediction. Encoder and decoder keep identical predictor states.
#pragma once

#include <array>

#include "tables/codec_tables.h"

namespace speech_codec {

class GainPredictor {
 public:
  // Predicted fixed codebook gain for a code vector of the given energy
  // (sum of squares over the subframe).
  float PredictCodeGain(const GainQuantiserTables& tables, float code_energy) const;
  // Records the coded correction factor of the current subframe.
  void Update(float code_gain_factor);

 private:
  std::array<float, 4> past_factor_db_{-14.0f, -14.0f, -14.0f, -14.0f};
};

struct DecodedGains {
  float pitch;
  float code;
};

DecodedGains DecodeGains(const GainQuantiserTables& tables, unsigned code, float predicted_code_gain);

}  // namespace speech_codec
