#pragma once
// ByteSource and ByteSink over C streams that someone else opens and closes.

#include <cstdio>
#include <string>

#include "byte_stream.h"

namespace quillmend {

// Opens a file for reading in binary mode; nullptr when it cannot be opened
// or is a folder, which some systems open and others do not.
std::FILE* OpenForReading(const std::string& path);

class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(std::FILE* stream) : stream_(stream) {}
  std::size_t Read(std::span<char> into) override;
  bool HasFailed() const override;
  bool Rewind() override;

 private:
  std::FILE* stream_;
};

class FileByteSink final : public ByteSink {
 public:
  explicit FileByteSink(std::FILE* stream) : stream_(stream) {}
  bool Write(std::string_view bytes) override;
  bool Rewind() override;
  bool Flush() override;

 private:
  std::FILE* stream_;
};

}  // namespace quillmend
