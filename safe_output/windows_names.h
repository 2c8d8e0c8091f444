// Names that Windows would read as another name. The system drops a dot or a
// space at the end of every part of a path before it opens anything, so
// "clip.wav." opens clip.wav and "notes " opens notes; such a name, which
// only a Unix folder seen through Wine can hold, is refused instead of being
// read or written as the other file.
#pragma once

#include <string_view>

namespace safe_output {

// Whether the system we are built for drops those characters.
#ifdef _WIN32
inline constexpr bool kSystemDropsTrailingDotsAndSpaces = true;
#else
inline constexpr bool kSystemDropsTrailingDotsAndSpaces = false;
#endif

// Whether a part of the path (between separators, "/" or "\") ends in a dot
// or a space; "." and ".." are folders, not names. A path that begins with
// "\\?\" is taken by the system as it is spelt and never counts.
bool EndsInDotOrSpace(std::string_view path);

// EndsInDotOrSpace where the system drops those characters; false elsewhere.
inline bool SystemWouldRename(std::string_view path) {
  return kSystemDropsTrailingDotsAndSpaces && EndsInDotOrSpace(path);
}

}  // namespace safe_output
