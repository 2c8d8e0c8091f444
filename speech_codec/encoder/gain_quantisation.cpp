#include "encoder/gain_quantisation.h"

#include "common/codec_layout.h"

namespace speech_codec {

GainCorrelations CorrelateForGains(const float* x, const float* y, const float* z) {
  GainCorrelations c{0, 0, 0, 0, 0, 0};
  for (int n = 0; n < kSubframeSamples; ++n) {
    c.xx += x[n] * x[n];
    c.xy += x[n] * y[n];
    c.yy += y[n] * y[n];
    c.xz += x[n] * z[n];
    c.zz += z[n] * z[n];
    c.yz += y[n] * z[n];
  }
  return c;
}

unsigned QuantiseGains(const GainQuantiserTables& tables, const GainCorrelations& correlations,
                       float predicted_code_gain) {
  unsigned best = 0;
  float best_error = 0.0f;  // the error of entry 0, the zero gains
  for (unsigned index = 1; index < kGainCodebookSize; ++index) {
    const float error = GainError(correlations, tables.pitch_gain[index],
                                  tables.code_gain_factor[index] * predicted_code_gain);
    if (error < best_error) {
      best_error = error;
      best = index;
    }
  }
  return best;
}

}  // namespace speech_codec
