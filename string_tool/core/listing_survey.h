#pragma once
// What the import must know of a whole TextListing before it reads the first
// line: how its lines end.

#include "byte_stream.h"
#include "listing_line_reader.h"

namespace quillmend {

struct ListingSurvey {
  bool hasLineFeed = false;
  bool hasCarriageReturn = false;

  // A listing with CRs and no LF anywhere was saved with CR line ends; in
  // any other listing LF ends a line and a CR before it ends the text.
  LineEnd LineEnds() const { return hasCarriageReturn && !hasLineFeed ? LineEnd::Cr : LineEnd::Lf; }
};

// Reads the listing from where it stands, one chunk at a time, as far as the
// answers need: no further than the first LF, nor past a line that is too long
// for any record.
ListingSurvey SurveyListing(ByteSource& listing);

}  // namespace quillmend
