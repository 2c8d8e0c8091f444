/*
 * Maps the byte stream interfaces onto C stdio calls; the streams are borrowed and must stay open
 * while a source or sink uses them.
 */
#include "file_byte_stream.h"

#include <filesystem>
#include <system_error>

namespace quillmend {

std::FILE* OpenForReading(const std::string& path) {
  // With an error_code the check does not throw; a path that cannot be examined goes on to fopen,
  // which decides.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return nullptr;
  return std::fopen(path.c_str(), "rb");
}

// A short count can mean the end or an error; HasFailed tells them apart.
std::size_t FileByteSource::Read(std::span<char> into) {
  return std::fread(into.data(), 1, into.size(), stream_);
}

bool FileByteSource::HasFailed() const { return std::ferror(stream_) != 0; }

bool FileByteSource::Rewind() { return !HasFailed() && std::fseek(stream_, 0, SEEK_SET) == 0; }

bool FileByteSink::Write(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool FileByteSink::Rewind() {
  // Flushing first makes a failed write of the buffered bytes visible here.
  return std::fflush(stream_) == 0 && std::fseek(stream_, 0, SEEK_SET) == 0;
}

bool FileByteSink::Flush() { return std::fflush(stream_) == 0; }

}  // namespace quillmend
