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
  // The subframes' coded A(z) of the frame to come: what depends on them
  // alone (the short-term stage and its tilt compensation) is prepared for
  // the four subframes at once.
  void StartFrame(const std::array<LpcCoefficients, kSubframes>& lpc);
  // in: 40 samples of the synthesis of subframe s of the frame started;
  // out: 40 postfiltered samples.
  void ProcessSubframe(int s, const float* synthesis, float* output);

 private:
  std::array<LpcCoefficients, kSubframes> numerator_{}, denominator_{};
  std::array<float, kSubframes> tilt_{};
  FilterMemory numerator_memory_{}, denominator_memory_{};
  float tilt_memory_ = 0.0f;
  float smoothed_gain_ = 1.0f;
};

}  // namespace speech_codec
