#pragma once
// The IndexFile holds unsigned 16-bit little-endian values only: the record
// count, then the offsets into the StringFile where each record ends.

#include <cstdint>
#include <optional>

#include "byte_stream.h"

namespace quillmend {

// Largest record count and largest offset the pair can hold.
inline constexpr std::uint32_t kMaxIndexValue = 65535;

// The next value, or nothing when fewer than two bytes are left.
std::optional<std::uint16_t> ReadIndexValue(ByteSource& indexFile);

bool WriteIndexValue(ByteSink& indexFile, std::uint16_t value);

}  // namespace quillmend
