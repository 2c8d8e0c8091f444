#include "polyphase_stage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "common/float_determinism.h"

namespace {

// The filter is designed for this much attenuation so that the whole chain,
// rounding included, stays 90 dB down in the stopband.
constexpr double kAttenuationDb = 100.0;
// Sums run in this many lanes side by side, always combined in one order,
// so that every build adds in the same order.
constexpr std::size_t kLanes = 8;
// Linear interpolation between tap sets a grid step apart errs by about
// (pi f / steps)^2 / 8 of the response at f cycles per input sample. The
// grid is made fine enough to hold that below 5e-6 (0.00004 dB) up to the
// kernel's cutoff, and in the stopband it is as small again as the
// response itself. Kernels that pass only a small part of the input's band
// (high input rates) so need few steps.
constexpr double kGridStepsPerCycle = 512.0;
// Phases whose taps together number at most this are computed exactly, one
// set per phase: that keeps the common rates' phases exact, at a cost well
// below that of the filtering.
constexpr std::uint64_t kExactTapBudget = 16384;

std::uint64_t GridStepsFor(const KaiserLowPass& kernel) {
  std::uint64_t steps = 8;
  while (static_cast<double>(steps) < kGridStepsPerCycle * kernel.Cutoff()) steps *= 2;
  return steps;
}

LowPassDesign DesignFor(std::uint32_t inputRate, double passEdgeHz, double stopEdgeHz) {
  const double rate = static_cast<double>(inputRate);
  return {passEdgeHz / rate, stopEdgeHz / rate, kAttenuationDb};
}

// Taps scaled to unit gain at DC, so that no phase pattern is imprinted on
// the output, padded with zeros to tapCount.
std::vector<float> Normalised(const std::vector<double>& exact, std::size_t tapCount) {
  double sum = 0.0;
  for (double tap : exact) sum += tap;
  std::vector<float> taps(tapCount, 0.0f);
  for (std::size_t j = 0; j < exact.size(); ++j) taps[j] = static_cast<float>(exact[j] / sum);
  return taps;
}

// One output: the taps times the samples (tapCount of each, whole lanes).
// Inlined into the loop over outputs, so that the additions of neighbouring
// outputs, which do not depend on each other, overlap.
inline float Sum(const float* taps, const float* samples, std::size_t tapCount) {
  std::array<float, kLanes> lanes{};
  for (std::size_t j = 0; j < tapCount; j += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) lanes[lane] += taps[j + lane] * samples[j + lane];
  }
  return ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
}

}  // namespace

PolyphaseStage::PolyphaseStage(std::uint32_t inputRate, std::uint32_t outputRate, double passEdgeHz,
                               double stopEdgeHz)
    : kernel_(DesignFor(inputRate, passEdgeHz, stopEdgeHz)) {
  const std::uint64_t divisor = std::gcd(inputRate, outputRate);
  up_ = outputRate / divisor;
  down_ = inputRate / divisor;
  const std::size_t taps = 2 * static_cast<std::size_t>(kernel_.HalfWidth());
  tapCount_ = (taps + kLanes - 1) / kLanes * kLanes;
  onGrid_ = up_ * taps > kExactTapBudget;
  if (onGrid_) {
    TabulateGrid();
  } else {
    phases_.resize(static_cast<std::size_t>(up_));
  }
}

std::uint64_t PolyphaseStage::LastInputFor(std::uint64_t n) const {
  // The window is 0 at its ends, so an output that falls on an input sample
  // has a last tap of 0 and does not read that far.
  const std::uint64_t position = n * down_;
  const std::uint64_t reach = static_cast<std::uint64_t>(kernel_.HalfWidth()) - (position % up_ == 0 ? 1 : 0);
  return position / up_ + reach;
}

// Tap j meets input sample base - halfWidth + 1 + j, at distance
// halfWidth - 1 - j + fraction from the output's position base + fraction.
const std::vector<float>& PolyphaseStage::ExactTaps(std::uint64_t phase) {
  std::vector<float>& taps = phases_[static_cast<std::size_t>(phase)];
  if (!taps.empty()) return taps;
  const int halfWidth = kernel_.HalfWidth();
  const double fraction = static_cast<double>(phase) / static_cast<double>(up_);
  std::vector<double> exact(static_cast<std::size_t>(2 * halfWidth));
  for (int j = 0; j < 2 * halfWidth; ++j) {
    exact[static_cast<std::size_t>(j)] = kernel_.At(static_cast<double>(halfWidth - 1 - j) + fraction);
  }
  taps = Normalised(exact, tapCount_);
  return taps;
}

// The kernel at every grid position from its centre to its end (it is
// symmetric), then one tap set for each grid fraction 0 to 1 inclusive, so
// that every output lies between two sets.
void PolyphaseStage::TabulateGrid() {
  const auto halfWidth = static_cast<std::int64_t>(kernel_.HalfWidth());
  gridSteps_ = GridStepsFor(kernel_);
  const auto steps = static_cast<std::int64_t>(gridSteps_);
  std::vector<double> kernel(static_cast<std::size_t>(halfWidth * steps + 1));
  for (std::size_t m = 0; m < kernel.size(); ++m) {
    kernel[m] = kernel_.At(static_cast<double>(m) / static_cast<double>(gridSteps_));
  }
  phases_.resize(static_cast<std::size_t>(gridSteps_ + 1));
  std::vector<double> exact(static_cast<std::size_t>(2 * halfWidth));
  for (std::int64_t k = 0; k <= steps; ++k) {
    for (std::int64_t j = 0; j < 2 * halfWidth; ++j) {
      exact[static_cast<std::size_t>(j)] = kernel[static_cast<std::size_t>(std::llabs((halfWidth - 1 - j) * steps + k))];
    }
    phases_[static_cast<std::size_t>(k)] = Normalised(exact, tapCount_);
  }
}

// The tapCount samples from input index first on, zero outside the input:
// in place where the input holds them all, else copied into scratch.
const float* PolyphaseStage::Window(std::span<const float> input, std::int64_t first,
                                    std::vector<float>& scratch) const {
  const auto size = static_cast<std::int64_t>(input.size());
  const auto count = static_cast<std::int64_t>(tapCount_);
  if (first >= 0 && first + count <= size) return input.data() + first;
  scratch.assign(tapCount_, 0.0f);
  for (std::int64_t i = std::max<std::int64_t>(first, 0); i < std::min(first + count, size); ++i) {
    scratch[static_cast<std::size_t>(i - first)] = input[static_cast<std::size_t>(i)];
  }
  return scratch.data();
}

std::vector<float> PolyphaseStage::Run(std::span<const float> input, std::size_t outputLength) {
  const auto halfWidth = static_cast<std::int64_t>(kernel_.HalfWidth());
  std::vector<float> scratch;
  std::vector<float> output(outputLength);
  for (std::size_t n = 0; n < outputLength; ++n) {
    const std::uint64_t position = n * down_;
    const std::uint64_t base = position / up_;
    const std::uint64_t phase = position % up_;
    // Tap 0 meets input index base - halfWidth + 1.
    const std::int64_t first = static_cast<std::int64_t>(base) - halfWidth + 1;
    if (first >= static_cast<std::int64_t>(input.size())) break;  // this and all later outputs lie past the input: 0
    const float* samples = Window(input, first, scratch);
    if (!onGrid_) {
      output[n] = Sum(ExactTaps(phase).data(), samples, tapCount_);
      continue;
    }
    // The phase as grid steps, whole and fractional, exactly.
    const std::uint64_t scaled = phase * gridSteps_;
    const std::uint64_t step = scaled / up_;
    const float weight = static_cast<float>(static_cast<double>(scaled % up_) / static_cast<double>(up_));
    const float before = Sum(phases_[static_cast<std::size_t>(step)].data(), samples, tapCount_);
    output[n] = weight == 0.0f ? before
                               : before + weight * (Sum(phases_[static_cast<std::size_t>(step + 1)].data(), samples, tapCount_) - before);
  }
  return output;
}
