// The compressed clip container (.lh): two little-endian 32-bit counts, the
// wave file's data bytes and the codec stream bytes, then the stream itself.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::size_t kClipHeaderSize = 8;

std::array<std::uint8_t, kClipHeaderSize> ClipHeader(std::uint32_t pcmByteCount,
                                                      std::uint32_t streamByteCount);
