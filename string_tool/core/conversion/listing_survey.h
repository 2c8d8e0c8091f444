#pragma once
// What the import must know of a whole TextListing before it reads the first
// line: how its lines end, and whether an editor saved it as UTF-8.

#include <cstddef>

#include "byte_stream.h"
#include "listing_line_reader.h"

namespace quillmend {

struct ListingSurvey {
  bool hasLineFeed = false;
  bool hasCarriageReturn = false;
  bool startsWithByteOrderMark = false;
  std::size_t utf8Characters = 0;  // valid UTF-8 sequences for characters above 127
  std::size_t otherHighBytes = 0;  // bytes above 127 outside such sequences
  // The line of the first replacement character (EF BF BD), counted as if
  // LF or CR ended the lines; 0 when there is none.
  std::size_t replacementLineByLf = 0;
  std::size_t replacementLineByCr = 0;

  // A listing with CRs and no LF anywhere was saved with CR line ends; in
  // any other listing LF ends a line and a CR before it ends the text.
  LineEnd LineEnds() const { return hasCarriageReturn && !hasLineFeed ? LineEnd::Cr : LineEnd::Lf; }
  bool LooksLikeUtf8() const {
    return startsWithByteOrderMark || (utf8Characters > 0 && otherHighBytes == 0);
  }
  std::size_t FirstReplacementLine() const {
    return LineEnds() == LineEnd::Lf ? replacementLineByLf : replacementLineByCr;
  }
};

// Reads the listing from where it stands, one chunk at a time, to its end or
// to a line too long for any record, which ends the import before anything
// after it counts.
ListingSurvey SurveyListing(ByteSource& listing);

}  // namespace quillmend
