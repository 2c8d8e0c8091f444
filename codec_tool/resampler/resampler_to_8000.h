// Band-limited conversion of any sample rate to the codec's 8000 Hz: flat to
// 3600 Hz, at least 90 dB down from 4000 Hz, linear phase and no delay.
//
// Above 8000 Hz it runs in two stages: a short filter takes the input to
// 16000 Hz, keeping 0 to 3600 Hz and removing all that would fold below
// 4000 Hz (it may leave 4 to 12 kHz, which lands where the second stage
// removes it); then the sharp filter halves 16000 Hz to 8000 Hz. The sharp
// filter so runs at the lowest rate it can, which makes a 48000 Hz input
// cost a third of what one sharp stage at 48000 Hz would. Below 8000 Hz one
// stage interpolates, removing everything above half the input's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "polyphase_stage.h"

inline constexpr std::uint32_t kCodecRate = 8000;

class ResamplerTo8000 {
 public:
  explicit ResamplerTo8000(std::uint32_t inputRate);

  // How many input samples the first outputLength outputs depend on.
  std::uint64_t InputNeededFor(std::uint64_t outputLength) const;

  // The first outputLength samples at 8000 Hz of input (at the input rate;
  // samples beyond its ends count as 0).
  std::vector<float> Run(std::span<const float> input, std::size_t outputLength);

 private:
  std::optional<PolyphaseStage> first_;
  std::optional<PolyphaseStage> second_;
};

// Samples at 8000 Hz that cover inputLength (below 2^32) samples at inputRate.
std::uint64_t OutputLengthAt8000(std::uint64_t inputLength, std::uint32_t inputRate);
