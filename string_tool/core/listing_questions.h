#pragma once
// What the import asks of its caller before it writes anything: how to take a
// listing that an editor saved as UTF-8, and whether to go on with one that
// holds the replacement character. The dialog asks the user; a command line
// answers from its options. An unset question takes the default.

#include <cstddef>
#include <functional>

namespace quillmend {

enum class Utf8Answer {
  ConvertToWindows1252,  // each character becomes its byte in the Windows-1252 code page
  KeepBytes,             // the bytes are stored as they are (the default)
  Cancel,                // nothing is written
};

struct ListingQuestions {
  // Asked when the listing starts with the UTF-8 byte order mark, or holds
  // UTF-8 sequences for characters above 127 and no byte outside them.
  std::function<Utf8Answer()> utf8Listing;
  // Given the first line that holds the replacement character (EF BF BD),
  // which editors write where they could not read a byte; false ends the
  // import with nothing written. Unset, the import goes on.
  std::function<bool(std::size_t lineNumber)> replacementCharacter;
};

}  // namespace quillmend
