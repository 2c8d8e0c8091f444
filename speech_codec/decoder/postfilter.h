// Postfilter: sharpens the decoded speech where coding noise is least
// audible. A long-term stage deepens the valleys between the pitch
// harmonics of voiced speech above 133 Hz, a short-term stage A(z/gn)/A(z/gd)
// those between the formants, less so where the envelope's formants are
// already sharp, a first-order stage takes back part of the spectral tilt
// that the short-term stage adds and lifts the lows a little, and a gain
// control keeps the subframe's energy.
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
  // in: 40 samples of the synthesis of subframe s of the frame started and
  // the subframe's coded pitch lag in thirds of a sample; out: 40
  // postfiltered samples.
  void ProcessSubframe(int s, const float* synthesis, int lag_thirds, float* output);

  // Residual samples kept before the subframe: the longest lag searched and
  // the reach of its interpolation.
  static constexpr int kLongTermHistory = kMaxPitchLag + 1 + kLagInterpolationHalfTaps;

 private:
  std::array<LpcCoefficients, kSubframes> numerator_{}, denominator_{};
  std::array<float, kSubframes> tilt_{};
  FilterMemory numerator_memory_{}, denominator_memory_{};
  // The short-term numerator's residual: kLongTermHistory samples, then the
  // subframe.
  std::array<float, kLongTermHistory + kSubframeSamples> residual_history_{};
  float tilt_memory_ = 0.0f;
  float smoothed_gain_ = 1.0f;
};

}  // namespace speech_codec
