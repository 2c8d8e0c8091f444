// LPC analysis: an asymmetric window over the previous 80 and the current 160
// samples (no lookahead; it peaks in the last subframe), autocorrelation with
// a lag window and white-noise correction, and the Levinson-Durbin
// recursion: the frame's spectrum, which the training tool gathers. Beside
// it, one analysis per subframe, each window peaking near the end of its
// subframe, so that the encoder can choose the frame's LSFs for the
// subframes the decoder interpolates them into, and shape each subframe's
// noise by its own spectrum. The subframe analyses have no lag window:
// widening their formants beforehand only moves the coded envelope away
// from the speech (quantisation and interpolation smooth it already).
#pragma once

#include <array>
#include <span>

#include "common/lpc_filters.h"

namespace speech_codec {

inline constexpr int kAnalysisHistory = 80;
inline constexpr int kAnalysisWindow = kAnalysisHistory + kFrameSamples;

// Subframe windows: a half Hann window over kSubframeRising samples up to a
// peak kSubframePeak samples into the subframe, then a quarter cosine over
// at most kSubframeFalling samples, cut short at the end of the frame.
inline constexpr int kSubframeRising = 160;
inline constexpr int kSubframePeak = 30;
inline constexpr int kSubframeFalling = 80;
// Past samples that the first subframe's window reaches back to.
inline constexpr int kSubframeHistory = kSubframeRising - kSubframePeak;

class LpcAnalyser {
 public:
  LpcAnalyser();
  // in: the current frame's 160 samples, which the analyses below then see.
  void Push(std::span<const float, kFrameSamples> frame);
  // A(z) for the frame last pushed.
  LpcCoefficients AnalyseFrame() const;
  // Push, then AnalyseFrame.
  LpcCoefficients Analyse(std::span<const float, kFrameSamples> frame);
  // A(z) of each subframe of the frame last pushed.
  std::array<LpcCoefficients, kSubframes> AnalyseSubframes() const;

 private:
  static_assert(kSubframeHistory >= kAnalysisHistory);
  std::array<float, kSubframeHistory + kFrameSamples> buffer_{};
};

// Levinson-Durbin on autocorrelations r[0..10]; r[0] must be positive.
LpcCoefficients LevinsonDurbin(const std::array<double, kLpcOrder + 1>& r);

}  // namespace speech_codec
