/*
 * Splits each value into two bytes and joins them by shifts, so the host's byte order doesn't
 * matter.
 */
#include "index_file.h"

#include <array>

namespace quillmend {

std::optional<std::uint16_t> ReadIndexValue(ByteSource& indexFile) {
  std::array<char, 2> bytes{};
  if (indexFile.Read(bytes) != bytes.size()) return std::nullopt;
  // Without the unsigned casts, a byte such as 0x80 could sign-extend and spoil the other half.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                    static_cast<unsigned char>(bytes[1]) << 8);
}

bool WriteIndexValue(ByteSink& indexFile, std::uint16_t value) {
  const std::array<char, 2> bytes{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  return indexFile.Write({bytes.data(), bytes.size()});
}

}  // namespace quillmend
