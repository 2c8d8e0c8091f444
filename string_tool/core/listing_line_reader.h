#pragma once
// Splits a TextListing into lines of any length. A line ends after its LF;
// a last line without one is a line too.

#include <cstddef>
#include <string>
#include <vector>

#include "byte_stream.h"

namespace quillmend {

class ListingLineReader {
 public:
  explicit ListingLineReader(ByteSource& listing);

  // Puts the next line, without its LF, into `line`; false once no byte is
  // left (or the source failed, which HasFailed tells).
  bool Next(std::string& line);
  // Number of the line that Next returned last, counting from 1.
  std::size_t LineNumber() const { return lineNumber_; }
  bool HasFailed() const { return listing_.HasFailed(); }

 private:
  bool Refill();

  ByteSource& listing_;
  std::vector<char> chunk_;
  std::size_t chunkStart_ = 0;
  std::size_t chunkEnd_ = 0;
  std::size_t lineNumber_ = 0;
};

}  // namespace quillmend
