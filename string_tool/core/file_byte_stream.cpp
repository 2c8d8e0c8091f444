#include "file_byte_stream.h"

namespace quillmend {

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
