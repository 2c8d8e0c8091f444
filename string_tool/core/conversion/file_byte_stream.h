#pragma once
// ByteSource and ByteSink over C streams that someone else opens and closes.

#include <cstdio>
#include <string>

#include "byte_stream.h"

namespace quillmend {

// Opens a file for reading in binary mode; nullptr when it cannot be opened
// or is a folder, which some systems open and others do not. LastSystemError
// then tells why.
std::FILE* OpenForReading(const std::string& path);

class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(std::FILE* stream) : stream_(stream) {}
  std::size_t Read(std::span<char> into) override;
  bool HasFailed() const override;
  bool Rewind() override;
  int SystemError() const override { return systemError_; }

 private:
  std::FILE* stream_;
  int systemError_ = 0;
};

class FileByteSink final : public ByteSink {
 public:
  explicit FileByteSink(std::FILE* stream) : stream_(stream) {}
  bool Write(std::string_view bytes) override;
  bool Rewind() override;
  bool Flush() override;
  int SystemError() const override { return systemError_; }

 private:
  // Keeps the system's reason when the call failed; passes the result on.
  bool Noted(bool succeeded);

  std::FILE* stream_;
  int systemError_ = 0;
};

}  // namespace quillmend
