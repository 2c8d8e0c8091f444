#pragma once
// Splits a TextListing into lines. A line ends after its line end (LF, or CR
// in a listing that ends its lines with CR alone); a last line without one is
// a line too. A line is held in memory only as far as it can mean anything to
// the pair, and a few bytes past its text's end to tell what is dropped
// there, so a listing of any size costs little memory.

#include <cstddef>
#include <string>
#include <vector>

#include "byte_stream.h"

namespace quillmend {

enum class LineEnd { Lf, Cr };

enum class LineRead { Line, TooLong, End };

class ListingLineReader {
 public:
  // The most bytes of one line that are held: the longest text the pair can
  // hold, with room for the record number, the white space before it and the
  // TAB after it.
  static constexpr std::size_t kMaxHeldBytes = 65535 + 4096;
  // The same for a listing saved as UTF-8, whose characters take up to three
  // bytes each before they become the pair's bytes.
  static constexpr std::size_t kMaxHeldUtf8Bytes = 3 * 65535 + 4096;
  // Bytes kept after the CR that ends a long line's text: enough to see
  // whether further records follow it.
  static constexpr std::size_t kHeldAfterTextEnd = 64;

  ListingLineReader(ByteSource& listing, LineEnd lineEnd, std::size_t maxHeldBytes = kMaxHeldBytes);

  // Puts the next line, without its line end, into `line` and returns Line;
  // End once no byte is left (or the source failed, which HasFailed tells).
  // When a line passes maxHeldBytes before its meaning is settled, returns
  // TooLong with the held start in `line` and reads no further.
  LineRead Next(std::string& line);
  // Number of the line that Next returned last, counting from 1.
  std::size_t LineNumber() const { return lineNumber_; }
  bool HasFailed() const { return listing_.HasFailed(); }

 private:
  bool Refill();
  // Drops the bytes up to and including the next line end.
  void SkipRestOfLine();

  ByteSource& listing_;
  char lineEnd_;
  std::size_t maxHeldBytes_;
  std::vector<char> chunk_;
  std::size_t chunkStart_ = 0;
  std::size_t chunkEnd_ = 0;
  std::size_t lineNumber_ = 0;
};

}  // namespace quillmend
