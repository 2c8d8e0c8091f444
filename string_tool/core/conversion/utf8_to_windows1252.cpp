#include "utf8_to_windows1252.h"

#include <array>
#include <cstdint>

#include "utf8_sequence.h"

namespace quillmend {

namespace {

// The characters that Windows-1252 puts at the bytes 0x80 to 0x9F, 0 where a
// byte has no character; every other byte is the character of its number.
constexpr std::array<char32_t, 32> kHighControlsRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of a character in Windows-1252, or -1 when it has none.
int Windows1252Byte(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<int>(character);
  for (std::size_t at = 0; at < kHighControlsRange.size(); ++at) {
    if (kHighControlsRange[at] != 0 && kHighControlsRange[at] == character) {
      return static_cast<int>(0x80 + at);
    }
  }
  return -1;
}

}  // namespace

Utf8Conversion ConvertUtf8ToWindows1252(std::string_view utf8, std::string& windows1252) {
  windows1252.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = DecodeUtf8(utf8.substr(at));
    if (sequence.length == 0) return Utf8Conversion::NotUtf8;
    const int byte = Windows1252Byte(sequence.character);
    if (byte < 0) return Utf8Conversion::NoPlaceInWindows1252;
    windows1252.push_back(static_cast<char>(byte));
    at += sequence.length;
  }
  return Utf8Conversion::Converted;
}

}  // namespace quillmend
