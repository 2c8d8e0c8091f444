// Gain quantisation: the gain pair that minimises the weighted error of the
// subframe, ||x - gp y - gc z||^2, over the whole gain codebook.
#pragma once

#include "tables/codec_tables.h"

namespace speech_codec {

// Correlations of the target x, the filtered adaptive vector y and the
// filtered fixed vector z that the error depends on.
struct GainCorrelations {
  float xx, xy, yy, xz, zz, yz;
};

GainCorrelations CorrelateForGains(const float* target, const float* filtered_adaptive,
                                   const float* filtered_fixed);

// Weighted error of gains (pitch, code), up to the constant xx.
inline float GainError(const GainCorrelations& c, float pitch, float code) {
  return pitch * (pitch * c.yy - 2.0f * c.xy) + code * (code * c.zz - 2.0f * c.xz) +
         2.0f * pitch * code * c.yz;
}

unsigned QuantiseGains(const GainQuantiserTables& tables, const GainCorrelations& correlations,
                       float predicted_code_gain);

}  // namespace speech_codec
