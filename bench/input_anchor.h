// The input itself, passed through the bench as if it were a codec whose
// packet is the frame's samples: the anchor rows show what an 8-bit stage
// costs a perfect signal.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codec.h"

namespace bench {

inline constexpr int kAnchorFrameSamples = 160;
inline constexpr std::size_t kAnchorPacketBytes = 2 * kAnchorFrameSamples;

// packet: kAnchorPacketBytes as the anchor's encoder wrote them.
std::array<std::int16_t, kAnchorFrameSamples> AnchorFrame(std::span<const std::uint8_t> packet);

// Its one decoder gives the input back at 8000 Hz and is scored through the
// plain 8-bit conversion only.
Codec MakeInputAnchor();

}  // namespace bench
