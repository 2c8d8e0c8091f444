// One stage of rational-ratio resampling: output sample n is the band-limited
// value of the input at position n * inputRate / outputRate (in input
// samples), the Kaiser-windowed sinc centred there, so the stage adds no
// delay and keeps the phase linear. Positions are kept as exact integer
// fractions (phases). When the phases are few, each one has its own taps,
// computed the first time it is used. When they are many (rates that share
// few factors with the output rate), computing taps for each would cost far
// more than the filtering: the kernel is then tabulated once on a fine grid
// of positions, and an output between two grid positions is interpolated
// linearly between the outputs of their two tap sets. Taps are designed in
// double precision and kept, like the samples, in single precision: that
// holds the filter's floor far below what 16-bit output can show, and lets
// each sum run in twice the lanes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kaiser_low_pass.h"

class PolyphaseStage {
 public:
  // Band edges in Hz, for a signal at inputRate.
  PolyphaseStage(std::uint32_t inputRate, std::uint32_t outputRate, double passEdgeHz, double stopEdgeHz);

  // The last input index that output n reads.
  std::uint64_t LastInputFor(std::uint64_t n) const;

  // The first outputLength outputs; input beyond either end counts as 0.
  std::vector<float> Run(std::span<const float> input, std::size_t outputLength);

 private:
  const std::vector<float>& ExactTaps(std::uint64_t phase);
  void TabulateGrid();
  const float* Window(std::span<const float> input, std::int64_t first, std::vector<float>& scratch) const;

  std::uint64_t up_;    // outputs per period
  std::uint64_t down_;  // input samples per period
  KaiserLowPass kernel_;
  std::size_t tapCount_;  // 2 * half width, rounded up to whole lanes
  bool onGrid_;           // taps from the tabulated grid instead of per phase
  std::uint64_t gridSteps_ = 0;  // grid positions per input sample
  std::vector<std::vector<float>> phases_;  // per phase, or per grid position
};
