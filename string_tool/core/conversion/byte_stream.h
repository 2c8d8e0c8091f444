#pragma once
// The two stream shapes the conversions work on. Keeping them abstract lets
// the formats be tested on byte strings held in memory, with a failure at any
// chosen write, and run on the program's file streams unchanged.

#include <cstddef>
#include <span>
#include <string_view>

namespace quillmend {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills as much of `into` as the data allows; fewer bytes only at the end
  // of the data or after a read error.
  virtual std::size_t Read(std::span<char> into) = 0;
  // True once a read has failed for another reason than the end of the data.
  virtual bool HasFailed() const = 0;
  // Goes back to the first byte, so that the data can be read a second time.
  virtual bool Rewind() = 0;
  // The system's code for the last failure, or 0 when there is none to tell.
  virtual int SystemError() const { return 0; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Each returns false when the bytes could not be handed on whole.
  virtual bool Write(std::string_view bytes) = 0;
  // Moves back to the first byte; later writes go over what is there.
  virtual bool Rewind() = 0;
  // Hands everything written so far to the file.
  virtual bool Flush() = 0;
  // The system's code for the last failure, or 0 when there is none to tell.
  virtual int SystemError() const { return 0; }
};

}  // namespace quillmend
