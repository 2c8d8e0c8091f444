#include "listing_survey.h"

#include <vector>

namespace quillmend {

ListingSurvey SurveyListing(ByteSource& listing) {
  ListingSurvey survey;
  // Bytes since the last CR or LF, and whether they began a line whatever
  // the line ends turn out to be: at the start, or after an LF.
  std::size_t run = 0;
  bool runStartsALine = true;
  std::vector<char> chunk(1 << 16);
  for (std::size_t count; (count = listing.Read(chunk)) != 0;) {
    for (std::size_t at = 0; at < count; ++at) {
      const char byte = chunk[at];
      if (byte == '\n' || byte == '\r') {
        survey.hasLineFeed = survey.hasLineFeed || byte == '\n';
        survey.hasCarriageReturn = survey.hasCarriageReturn || byte == '\r';
        run = 0;
        runStartsALine = byte == '\n';
        // With an LF found, LF ends the lines.
        if (survey.hasLineFeed) return survey;
      } else if (++run > ListingLineReader::kMaxHeldBytes && runStartsALine) {
        // A line that long ends the import before anything after it counts.
        return survey;
      }
    }
  }
  return survey;
}

}  // namespace quillmend
