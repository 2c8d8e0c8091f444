#pragma once
// Reads one UTF-8 sequence: the shortest form only, no surrogates, nothing
// above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace quillmend {

struct Utf8Sequence {
  char32_t character = 0;
  // Bytes the sequence takes; 0 when the bytes do not start a whole valid one.
  std::size_t length = 0;
};

Utf8Sequence DecodeUtf8(std::string_view bytes);

}  // namespace quillmend
