#pragma once
// What the import asks of its caller before it writes anything: how to take a
// listing that an editor saved as UTF-8 or UTF-16, and whether to go on with
// one that holds the replacement character. The dialog asks the user; a
// command line answers from its options. An unset question takes the default.

#include <cstddef>
#include <functional>

namespace quillmend {

enum class Utf8Answer {
  ConvertToWindows1252,  // each character becomes its byte in the Windows-1252 code page
  KeepBytes,             // the bytes are stored as they are (the default for UTF-8)
  Cancel,                // nothing is written
};

// How the characters of a listing are written, as far as the import can tell.
enum class ListingCharacters {
  EightBit,  // bytes of an 8-bit code page (or plain ASCII): stored as they are
  Utf8,
  Utf16,
};

struct ListingQuestions {
  // Asked when the listing starts with the UTF-8 byte order mark, or holds
  // UTF-8 sequences for characters above 127 and no byte outside them.
  std::function<Utf8Answer()> utf8Listing;
  // Asked when the listing starts with a UTF-16 byte order mark (FF FE or
  // FE FF). Its bytes cannot be the pair's: KeepBytes ends the import with an
  // error and nothing written. Unset, the listing is converted.
  std::function<Utf8Answer()> utf16Listing;
  // Given the first line that holds the replacement character (EF BF BD),
  // which editors write where they could not read a byte, and how the listing
  // is written; false ends the import with nothing written. Unset, the import
  // goes on. A UTF-16 listing is not asked about: the replacement character
  // has no place in Windows-1252, so its conversion stops at that line anyway.
  std::function<bool(std::size_t lineNumber, ListingCharacters characters)> replacementCharacter;
  // Told when the listing holds bytes above 127 that are neither UTF-8 nor
  // UTF-16: they are stored as they are, without a question.
  std::function<void()> eightBitCharacters;
};

}  // namespace quillmend
