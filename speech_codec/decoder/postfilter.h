// Postfilter: sharpens the decoded speech where coding noise is least
// audible. A long-term stage emphasises the pitch harmonics, a short-term
// stage A(z/gn)/A(z/gd) the formants, a first-order stage undoes the
// spectral tilt that the short-term stage adds, and a gain control keeps the
// subframe's energy.
#pragma once

#include <array>

#include "common/lpc_filters.h"

namespace speech_codec {

class Postfilter {
 public:
  // in: 40 samples of synthesis, the subframe's coded A(z) and whole pitch
  // lag; out: 40 postfiltered samples.
  void ProcessSubframe(const float* synthesis, const LpcCoefficients& lpc, int pitch_lag, float* output);

 private:
  FilterMemory numerator_memory_{}, denominator_memory_{};
  std::array<float, kMaxPitchLag + 1 + kSubframeSamples> residual_history_{};
  float tilt_memory_ = 0.0f;
  float smoothed_gain_ = 1.0f;
};

}  // namespace speech_codec
