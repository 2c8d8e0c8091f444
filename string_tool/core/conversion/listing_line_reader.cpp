/*
 * Walks the listing in 64 KiB chunks and joins the pieces of a line that spans several of them.
 * Next and SkipRestOfLine share the range from chunkStart_ to chunkEnd_, the bytes read but not
 * yet used, and call Refill only once it is empty, because Refill overwrites the chunk.
 */
#include "listing_line_reader.h"

#include <algorithm>

#include "text_listing_line.h"

namespace quillmend {

ListingLineReader::ListingLineReader(ByteSource& listing, LineEnd lineEnd, std::size_t maxHeldBytes)
    : listing_(listing),
      lineEnd_(lineEnd == LineEnd::Lf ? '\n' : '\r'),
      maxHeldBytes_(maxHeldBytes),
      chunk_(1 << 16) {}

bool ListingLineReader::Refill() {
  chunkStart_ = 0;
  chunkEnd_ = listing_.Read(chunk_);
  return chunkEnd_ != 0;
}

void ListingLineReader::SkipRestOfLine() {
  while (chunkStart_ != chunkEnd_ || Refill()) {
    const auto begin = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkStart_);
    const auto end = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkEnd_);
    const auto found = std::find(begin, end, lineEnd_);
    chunkStart_ = static_cast<std::size_t>(found - chunk_.begin());
    if (found != end) {
      ++chunkStart_;
      return;
    }
  }
}

LineRead ListingLineReader::Next(std::string& line) {
  line.clear();
  bool sawByte = false;
  while (chunkStart_ != chunkEnd_ || Refill()) {
    sawByte = true;
    const auto begin = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkStart_);
    const auto end = chunk_.begin() + static_cast<std::ptrdiff_t>(chunkEnd_);
    const auto found = std::find(begin, end, lineEnd_);
    // One byte beyond the limit may be taken, so a line of exactly maxHeldBytes_ still passes and
    // only a longer one reaches the check below.
    const std::size_t room = maxHeldBytes_ + 1 - line.size();
    const auto taken = found - begin > static_cast<std::ptrdiff_t>(room) ? begin + room : found;
    line.append(begin, taken);
    chunkStart_ = static_cast<std::size_t>(taken - chunk_.begin());
    if (line.size() > maxHeldBytes_) {
      // Past the limit, only a line whose text has already ended can go on:
      // what follows its end is never used.
      const std::size_t meaningful = MeaningfulLength(line);
      if (meaningful > maxHeldBytes_) {
        ++lineNumber_;
        return LineRead::TooLong;
      }
      line.resize(std::min(line.size(), meaningful + 1 + kHeldAfterTextEnd));
      SkipRestOfLine();
      break;
    }
    if (found != end) {
      ++chunkStart_;
      break;
    }
  }
  // A lone line end counts as a byte seen and gives an empty line, while a listing that closes
  // with a line end gives no extra line after it.
  if (!sawByte) return LineRead::End;
  ++lineNumber_;
  return LineRead::Line;
}

}  // namespace quillmend
