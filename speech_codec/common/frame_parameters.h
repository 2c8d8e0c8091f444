// The coded parameters of one frame, as bit packing reads and writes them.
// Every field holds at most the number of bits given in codec_layout.h.
#pragma once

#include <array>
#include <cstdint>

#include "common/codec_layout.h"

namespace speech_codec {

struct FrameParameters {
  std::uint16_t lsf_stage1 = 0;
  std::array<std::uint16_t, kLsfSplits> lsf_splits{};  // stage 2 low, high, stage 3 low, high
  std::array<std::uint16_t, kSubframes> pitch_lag{};   // 8, 5, 8, 5 bits
  std::array<std::uint16_t, kSubframes> pulse_positions{};
  std::array<std::uint16_t, kSubframes> pulse_signs{};
  std::array<std::uint16_t, kSubframes> gain{};
};

}  // namespace speech_codec
