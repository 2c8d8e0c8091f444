#pragma once
// Converts a line that an editor saved as UTF-8 to the Windows-1252 code page,
// the game's 8-bit characters.

#include <string>
#include <string_view>

namespace quillmend {

enum class Utf8Conversion { Converted, NotUtf8, NoPlaceInWindows1252 };

// Converts `utf8` into `windows1252`; on a failure its contents are unspecified.
Utf8Conversion ConvertUtf8ToWindows1252(std::string_view utf8, std::string& windows1252);

}  // namespace quillmend
