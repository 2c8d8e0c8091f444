/*
 * Takes a listing line apart into record number and text, and writes such lines. Parsing finds the
 * first TAB and reads the number separately, then cuts the text at its first CR, LF or zero byte.
 * What follows a CR is kept apart, so that WhatIsDropped can tell harmless extra CRs from lost
 * content. MeaningfulLength applies the same rules to the start of a line, to tell how much of it
 * matters.
 */
#include "text_listing_line.h"

#include <algorithm>
#include <charconv>

namespace quillmend {

static bool IsCWhiteSpace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

static bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

static ListingLine LineWithout(ListingLineKind kind) { return {kind, 0, {}}; }

ListingLine ParseListingLine(std::string_view line) {
  if (line.empty() || line == "\r") return LineWithout(ListingLineKind::Empty);
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return LineWithout(ListingLineKind::NoTab);

  std::size_t at = 0;
  while (at < line.size() && IsCWhiteSpace(line[at])) ++at;
  bool negative = false;
  // Digits need not reach the TAB: "12abc\tHi" is record 12 with the text "Hi".
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
  if (at == line.size() || !IsDigit(line[at])) return LineWithout(ListingLineKind::NoRecordNumber);
  std::uint32_t number = 0;
  for (; at < line.size() && IsDigit(line[at]); ++at) {
    // Clamping at every digit keeps the next step at 10,000,009 or less, so a number of any length
    // cannot overflow; 1000001 is held as 1000000.
    number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(line[at] - '0'),
                                     kRecordNumberCeiling);
  }
  // "-0" passes as record 0.
  if (negative && number != 0) return LineWithout(ListingLineKind::NegativeRecordNumber);

  std::string_view text = line.substr(tab + 1);
  // The explicit length 3 keeps the zero byte in the set, which a plain literal would end at.
  text = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
  const std::size_t textEnd = tab + 1 + text.size();
  const std::string_view afterTextEnd =
      textEnd < line.size() && line[textEnd] == '\r' ? line.substr(textEnd + 1) : std::string_view();
  return {ListingLineKind::Record, number, text, afterTextEnd};
}

// A piece that starts with a record number and a TAB, blanks allowed before it.
static bool StartsLikeARecord(std::string_view piece) {
  std::size_t at = 0;
  while (at < piece.size() && piece[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < piece.size() && IsDigit(piece[at])) ++at;
  return at > digits && at < piece.size() && piece[at] == '\t';
}

DroppedBytes WhatIsDropped(std::string_view afterTextEnd) {
  DroppedBytes found = DroppedBytes::None;
  for (std::size_t start = 0; start < afterTextEnd.size();) {
    // The last piece has no CR after it, so npos is brought down to the size. In "\r13\tYo" the
    // first piece is empty and the second, "13\tYo", gives LikeRecords.
    const std::size_t end = std::min(afterTextEnd.find('\r', start), afterTextEnd.size());
    const std::string_view piece = afterTextEnd.substr(start, end - start);
    if (StartsLikeARecord(piece)) return DroppedBytes::LikeRecords;
    if (!piece.empty()) found = DroppedBytes::Some;
    start = end + 1;
  }
  return found;
}

// For "12\tHi\rxyz" this is 5, the CR's position. For "\t\r12" it is npos, because the CR is still
// white space before the number.
std::size_t MeaningfulLength(std::string_view lineStart) {
  const std::size_t tab = lineStart.find('\t');
  if (tab == std::string_view::npos) return std::string_view::npos;
  const std::size_t textEnd = lineStart.find('\r', tab + 1);
  if (textEnd == std::string_view::npos) return std::string_view::npos;
  // White space may stand before the number, CR included, so the number must
  // have begun before the text's end.
  std::size_t numberStart = 0;
  while (numberStart < textEnd && IsCWhiteSpace(lineStart[numberStart])) ++numberStart;
  return numberStart < textEnd ? textEnd : std::string_view::npos;
}

bool WriteListingLine(ByteSink& textListing, std::uint32_t recordNumber, std::string_view text) {
  // Room for the ten digits of the largest 32-bit number and the TAB; to_chars adds no terminating
  // zero.
  char number[16];
  char* const numberEnd = std::to_chars(number, number + sizeof number, recordNumber).ptr;
  *numberEnd = '\t';
  return textListing.Write({number, static_cast<std::size_t>(numberEnd + 1 - number)}) &&
         textListing.Write(text) && textListing.Write("\r\n");
}

}  // namespace quillmend
