#include "file_byte_stream.h"

#include <cerrno>

#include <sys/stat.h>

#include "system_error.h"

namespace quillmend {

// A folder is refused, also where it opens for reading. The open file is
// asked, not the name: that keeps the path classes, and the locale machinery
// they bring into a statically linked program, out of Quillmend.
std::FILE* OpenForReading(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  struct stat status {};
  if (file != nullptr && fstat(fileno(file), &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR) {
    std::fclose(file);
    errno = FolderGivenError();
    return nullptr;
  }
  return file;
}

std::size_t FileByteSource::Read(std::span<char> into) {
  const std::size_t count = std::fread(into.data(), 1, into.size(), stream_);
  if (count < into.size() && std::ferror(stream_) != 0 && systemError_ == 0) systemError_ = LastSystemError();
  return count;
}

bool FileByteSource::HasFailed() const { return std::ferror(stream_) != 0; }

bool FileByteSource::Rewind() { return !HasFailed() && std::fseek(stream_, 0, SEEK_SET) == 0; }

bool FileByteSink::Noted(bool succeeded) {
  if (!succeeded && systemError_ == 0) systemError_ = LastSystemError();
  return succeeded;
}

bool FileByteSink::Write(std::string_view bytes) {
  return Noted(std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size());
}

bool FileByteSink::Rewind() {
  // Flushing first makes a failed write of the buffered bytes visible here.
  return Noted(std::fflush(stream_) == 0 && std::fseek(stream_, 0, SEEK_SET) == 0);
}

bool FileByteSink::Flush() { return Noted(std::fflush(stream_) == 0); }

}  // namespace quillmend
