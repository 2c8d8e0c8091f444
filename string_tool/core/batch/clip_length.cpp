#include "clip_length.h"

#include <cstdio>

namespace quillmend {

namespace {

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool ClipWasShortened(const std::string& clipPath) {
  std::FILE* clip = std::fopen(clipPath.c_str(), "rb");
  if (clip == nullptr) {
    return false;
  }
  unsigned char header[8];
  const bool read = std::fread(header, 1, sizeof header, clip) == sizeof header;
  const bool sized = std::fseek(clip, 0, SEEK_END) == 0;
  const long fileBytes = sized ? std::ftell(clip) : -1;
  std::fclose(clip);
  // Only a file that is a clip, its stream as long as its header says,
  // tells anything about its wave.
  if (!read || fileBytes < 0 ||
      static_cast<std::uint64_t>(fileBytes) != sizeof header + std::uint64_t{LittleEndian32(header + 4)}) {
    return false;
  }
  return LittleEndian32(header) > kLongestCompressedWaveBytes;
}

}  // namespace quillmend
