#include "encoder/gain_quantisation.h"

#include <array>

#include "common/codec_layout.h"
#include "encoder/branch_free_minimum.h"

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
  // Every entry's error side by side, then the first smallest below the
  // error of entry 0, the zero gains, which is zero.
  std::array<float, kGainCodebookSize> errors;
  for (unsigned index = 0; index < kGainCodebookSize; ++index) {
    errors[index] =
        GainError(correlations, tables.pitch_gain[index], tables.code_gain_factor[index] * predicted_code_gain);
  }
  errors[0] = 0.0f;
  const float least = Smallest<kGainCodebookSize>(errors.data());
  if (!(least < 0.0f)) return 0;
  unsigned best = 1;
  while (!(errors[best] == least)) ++best;
  return best;
}

}  // namespace speech_codec
