/*
 * Reads the little-endian count in a clip's first four bytes and compares it with the longest wave
 * that is compressed whole: 80960 is whole, 80961 shortened.
 */
#include "clip_length.h"

#include <cstdio>

namespace quillmend {

bool ClipWasShortened(const std::string& clipPath) {
  std::FILE* clip = std::fopen(clipPath.c_str(), "rb");
  if (clip == nullptr) {
    return false;
  }
  unsigned char count[4];
  const bool read = std::fread(count, 1, sizeof count, clip) == sizeof count;
  std::fclose(clip);
  if (!read) {
    return false;
  }
  const std::uint32_t waveBytes = count[0] | count[1] << 8 | count[2] << 16 |
                                  static_cast<std::uint32_t>(count[3]) << 24;
  return waveBytes > kLongestCompressedWaveBytes;
}

}  // namespace quillmend
