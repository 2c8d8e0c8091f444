// Postfilter: sharpens the decoded speech where coding noise is least
// audible. A short-term stage A(z/gn)/A(z/gd) deepens the valleys between
// the formants, a first-order stage undoes the spectral tilt that it adds,
// and a gain control keeps the subframe's energy. There is no long-term
// (pitch) stage: emphasising the harmonics measured worse on every score,
// the noise-to-mask ratio included.
#pragma once

#include <array>

#include "common/lpc_filters.h"

namespace speech_codec {

class Postfilter {
 public:
  // in: 40 samples of synthesis and the subframe's coded A(z); out: 40
  // postfiltered samples.
  void ProcessSubframe(const float* synthesis, const LpcCoefficients& lpc, float* output);

 private:
  FilterMemory numerator_memory_{}, denominator_memory_{};
  float tilt_memory_ = 0.0f;
  float smoothed_gain_ = 1.0f;
};

}  // namespace speech_codec
