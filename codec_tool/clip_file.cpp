/*
 * Packs both counts least significant byte first, whatever the host's byte order: 0x1234 is stored
 * as 34 12 00 00.
 */
#include "clip_file.h"

std::array<std::uint8_t, kClipHeaderSize> ClipHeader(std::uint32_t pcmByteCount,
                                                      std::uint32_t streamByteCount) {
  std::array<std::uint8_t, kClipHeaderSize> header{};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(pcmByteCount >> (8 * i));
    header[4 + i] = static_cast<std::uint8_t>(streamByteCount >> (8 * i));
  }
  return header;
}
