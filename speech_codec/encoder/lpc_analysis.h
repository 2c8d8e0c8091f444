// LPC analysis: an asymmetric window over the previous 80 and the current 160
// samples (no lookahead; it peaks in the last subframe, where the frame's
// LSFs apply), autocorrelation with a lag window and white-noise
// correction, and the Levinson-Durbin recursion.
#pragma once

#include <array>
#include <span>

#include "common/lpc_filters.h"

namespace speech_codec {

inline constexpr int kAnalysisHistory = 80;
inline constexpr int kAnalysisWindow = kAnalysisHistory + kFrameSamples;

class LpcAnalyser {
 public:
  LpcAnalyser();
  // in: the current frame's 160 samples; returns A(z) for the frame.
  LpcCoefficients Analyse(std::span<const float, kFrameSamples> frame);

 private:
  std::array<float, kAnalysisWindow> buffer_{};
};

// Levinson-Durbin on autocorrelations r[0..10]; r[0] must be positive.
LpcCoefficients LevinsonDurbin(const std::array<double, kLpcOrder + 1>& r);

}  // namespace speech_codec
