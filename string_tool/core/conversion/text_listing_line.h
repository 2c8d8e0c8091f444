#pragma once
// One line of a TextListing: the record number in decimal, a TAB, the
// record's text, CR LF.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_stream.h"

namespace quillmend {

enum class ListingLineKind { Record, Empty, NoTab, NoRecordNumber, NegativeRecordNumber };

struct ListingLine {
  ListingLineKind kind;
  // Numbers too large for any pair are held as kRecordNumberCeiling.
  std::uint32_t recordNumber = 0;
  // The bytes after the first TAB up to the first CR, LF or zero byte.
  std::string_view text;
  // The bytes after the CR that ends the text, which the pair never gets.
  std::string_view afterTextEnd;
};

// What a line's bytes after the CR that ends its text hold: nothing but
// further CRs (an editor's doubled line end), something, or what looks like
// further records (a number and a TAB), as when CR line ends are mixed with
// LF ones and the CRs no longer end lines.
enum class DroppedBytes { None, Some, LikeRecords };
DroppedBytes WhatIsDropped(std::string_view afterTextEnd);

inline constexpr std::uint32_t kRecordNumberCeiling = 1'000'000;

// Takes a line apart; `line` is the line without its LF. The number is read
// as C's "%d" reads it: white space and a sign may come first, and it ends at
// the first byte that is not a digit.
ListingLine ParseListingLine(std::string_view line);

// How many leading bytes of a line decide what it means: up to the CR that
// ends its text, once its number has begun before that CR; npos while every
// byte of `lineStart` could still matter. Bytes after that length are never
// used.
std::size_t MeaningfulLength(std::string_view lineStart);

bool WriteListingLine(ByteSink& textListing, std::uint32_t recordNumber, std::string_view text);

}  // namespace quillmend
