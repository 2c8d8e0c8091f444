// Names on Windows that a program must not take as they arrive.
//
// The system drops a dot or a space at the end of a name before it opens
// anything, so "clip.wav." opens clip.wav and "notes " opens notes;
// such a name, which only a Unix folder seen through Wine can hold, is
// refused instead of being read or written as the other file.
//
// The programs take names through the system's 8-bit calls, which carry any
// name only where UTF-8 is the program's code page (its manifest asks for it;
// Windows 10 version 1903 and later, and Wine, honour that). On an older
// system a name with characters outside the code page arrives with question
// marks and names no file, which the programs say instead of a bare "can't
// open".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace windows_names {

// Whether the system we are built for drops those characters.
#ifdef _WIN32
inline constexpr bool kSystemDropsTrailingDotsAndSpaces = true;
#else
inline constexpr bool kSystemDropsTrailingDotsAndSpaces = false;
#endif

// Whether the system would drop characters from the path's names: a dot or
// a space at the end of its last part, or a dot at the end of a folder part
// (a folder keeps a space at its end). "." and ".." are folders, not names.
// A path that begins with "\\?\" is taken by the system as it is spelt and
// never counts.
bool EndsInDotOrSpace(std::string_view path);

// EndsInDotOrSpace where the system drops those characters; false elsewhere.
inline bool SystemWouldRename(std::string_view path) {
  return kSystemDropsTrailingDotsAndSpaces && EndsInDotOrSpace(path);
}

// The first of the program's arguments that the code page cannot spell, in
// UTF-8; nullopt when every argument arrived whole, which is always the case
// where the code page is UTF-8 and on other systems.
std::optional<std::string> ArgumentOutsideCodePage();

// Why each kind of name is refused, for the programs' messages.
inline constexpr const char* kTrailingDotOrSpaceReason = "Windows drops a dot or space at the end of a name";
inline constexpr const char* kOutsideCodePageReason =
    "it holds characters outside this system's code page (Windows 10 version 1903 and later take them)";

}  // namespace windows_names
