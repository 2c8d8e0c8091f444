#include "polyphase_stage.h"

#include <array>
#include <numeric>

#include "common/float_determinism.h"

namespace {

// The filter is designed for this much attenuation so that the whole chain,
// rounding included, stays 90 dB down in the stopband.
constexpr double kAttenuationDb = 100.0;
// Sums run in this many lanes side by side, always combined in one order,
// so that every build adds in the same order.
constexpr std::size_t kLanes = 8;

LowPassDesign DesignFor(std::uint32_t inputRate, double passEdgeHz, double stopEdgeHz) {
  const double rate = static_cast<double>(inputRate);
  return {passEdgeHz / rate, stopEdgeHz / rate, kAttenuationDb};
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
  phases_.resize(static_cast<std::size_t>(up_));
}

std::uint64_t PolyphaseStage::LastInputFor(std::uint64_t n) const {
  // The window is 0 at its ends, so an output that falls on an input sample
  // has a last tap of 0 and does not read that far.
  const std::uint64_t position = n * down_;
  const std::uint64_t reach = static_cast<std::uint64_t>(kernel_.HalfWidth()) - (position % up_ == 0 ? 1 : 0);
  return position / up_ + reach;
}

const std::vector<float>& PolyphaseStage::Taps(std::uint64_t phase) {
  std::vector<float>& taps = phases_[static_cast<std::size_t>(phase)];
  if (!taps.empty()) return taps;
  // Tap j meets input sample base - halfWidth + 1 + j, at this distance from
  // the output's position base + phase / up.
  const int halfWidth = kernel_.HalfWidth();
  const double fraction = static_cast<double>(phase) / static_cast<double>(up_);
  std::vector<double> exact(static_cast<std::size_t>(2 * halfWidth));
  double sum = 0.0;
  for (int j = 0; j < 2 * halfWidth; ++j) {
    exact[static_cast<std::size_t>(j)] = kernel_.At(static_cast<double>(halfWidth - 1 - j) + fraction);
    sum += exact[static_cast<std::size_t>(j)];
  }
  // Unit gain at DC in every phase, so that no phase pattern is imprinted
  // on the output.
  taps.assign(tapCount_, 0.0f);
  for (std::size_t j = 0; j < exact.size(); ++j) taps[j] = static_cast<float>(exact[j] / sum);
  return taps;
}

std::vector<float> PolyphaseStage::Run(std::span<const float> input, std::size_t outputLength) {
  // The input with zeros around it, so that every output reads whole lanes.
  const auto halfWidth = static_cast<std::size_t>(kernel_.HalfWidth());
  std::vector<float> padded(halfWidth + input.size() + tapCount_, 0.0f);
  std::copy(input.begin(), input.end(), padded.begin() + static_cast<std::ptrdiff_t>(halfWidth));

  std::vector<float> output(outputLength);
  for (std::size_t n = 0; n < outputLength; ++n) {
    const std::uint64_t position = n * down_;
    const std::uint64_t base = position / up_;
    const std::vector<float>& taps = Taps(position % up_);
    // Input index base - halfWidth + 1 is padded index base + 1.
    const float* samples = padded.data() + base + 1;
    if (base + 1 + tapCount_ > padded.size()) {
      output[n] = 0.0f;  // wholly past the end of the input
      continue;
    }
    std::array<float, kLanes> lanes{};
    for (std::size_t j = 0; j < tapCount_; j += kLanes) {
      for (std::size_t lane = 0; lane < kLanes; ++lane) lanes[lane] += taps[j + lane] * samples[j + lane];
    }
    output[n] = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
  }
  return output;
}
