#include "resampler_to_8000.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kIntermediateRate = 16000;
constexpr double kPassEdgeHz = 3600.0;
constexpr double kStopEdgeHz = 4000.0;
// Above this, the first stage's output at 16000 Hz folds below 4000 Hz.
constexpr double kFirstStageStopHz = kIntermediateRate - kStopEdgeHz;

}  // namespace

ResamplerTo8000::ResamplerTo8000(std::uint32_t inputRate) {
  const double rate = static_cast<double>(inputRate);
  if (inputRate < kCodecRate) {
    first_.emplace(inputRate, kCodecRate, 0.45 * rate, 0.5 * rate);
    return;
  }
  if (inputRate == kCodecRate) return;
  if (inputRate != kIntermediateRate) {
    // The taps are spaced at the input rate: their response repeats every
    // inputRate Hz, so the stopband must begin no later than inputRate - 3600 Hz
    // for the repeat to leave the passband alone.
    const double stop = std::min(kFirstStageStopHz, rate - kPassEdgeHz);
    first_.emplace(inputRate, kIntermediateRate, kPassEdgeHz, stop);
  }
  second_.emplace(kIntermediateRate, kCodecRate, kPassEdgeHz, kStopEdgeHz);
}

std::uint64_t ResamplerTo8000::InputNeededFor(std::uint64_t outputLength) const {
  if (outputLength == 0) return 0;
  std::uint64_t last = outputLength - 1;
  if (second_) last = second_->LastInputFor(last);
  if (first_) last = first_->LastInputFor(last);
  return last + 1;
}

std::vector<float> ResamplerTo8000::Run(std::span<const float> input, std::size_t outputLength) {
  if (!first_ && !second_) {
    std::vector<float> output(outputLength, 0.0f);
    std::copy_n(input.begin(), std::min(input.size(), outputLength), output.begin());
    return output;
  }
  if (!second_) return first_->Run(input, outputLength);
  if (!first_) return second_->Run(input, outputLength);
  const auto intermediateLength = outputLength == 0 ? 0 : second_->LastInputFor(outputLength - 1) + 1;
  const std::vector<float> intermediate = first_->Run(input, static_cast<std::size_t>(intermediateLength));
  return second_->Run(intermediate, outputLength);
}

std::uint64_t OutputLengthAt8000(std::uint64_t inputLength, std::uint32_t inputRate) {
  // A data chunk holds fewer than 2^32 samples, so the product fits.
  return (inputLength * kCodecRate + inputRate - 1) / inputRate;
}
