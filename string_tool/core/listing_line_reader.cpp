/*
 * Cuts lines out of chunks of up to 65536 bytes, joining the pieces of a line that spans several.
 */
#include "listing_line_reader.h"

#include <algorithm>

namespace quillmend {

ListingLineReader::ListingLineReader(ByteSource& listing) : listing_(listing), chunk_(1 << 16) {}

bool ListingLineReader::Refill() {
  chunkStart_ = 0;
  // A count of 0 means the end or a failure; the empty range makes a later Next try the source
  // again.
  chunkEnd_ = listing_.Read(chunk_);
  return chunkEnd_ != 0;
}

bool ListingLineReader::Next(std::string& line) {
  line.clear();
  // Tells an empty line from the end: "a\n\n" gives "a", then "", then false.
  bool sawByte = false;
  while (chunkStart_ != chunkEnd_ || Refill()) {
    sawByte = true;
    const auto begin = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkStart_);
    const auto end = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkEnd_);
    const auto lineFeed = std::find(begin, end, '\n');
    line.append(begin, lineFeed);
    chunkStart_ = static_cast<std::size_t>(lineFeed - chunk_.begin());
    if (lineFeed != end) {
      ++chunkStart_;
      break;
    }
  }
  if (sawByte) ++lineNumber_;
  return sawByte;
}

}  // namespace quillmend
