#include "replacing_file.h"

#include <cstdio>
#include <string_view>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

bool Exists(const std::string& name) {
#if defined(_WIN32)
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  return access(name.c_str(), F_OK) == 0;
#endif
}

// A free name beside the target and as long as it, so that every target path
// that the system accepts has room for the file written first: the target's
// last character replaced by '~', or by a digit when that name is taken.
std::string NameBeside(const std::string& target) {
  for (char mark : std::string_view("~0123456789")) {
    std::string name = target;
    name.back() = mark;
    if (name != target && !Exists(name)) return name;
  }
  return target + ".partial";
}

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target)
    : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
  if (!committed_) Discard();
}

bool ReplacingFile::Open() {
  if (target_.empty()) return false;
  temporary_ = NameBeside(target_);
  file_ = std::fopen(temporary_.c_str(), "wb");
  opened_ = file_ != nullptr;
  return opened_;
}

void ReplacingFile::Write(const void* data, std::size_t size) {
  if (file_ == nullptr || failed_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool ReplacingFile::Commit() {
  if (file_ == nullptr || failed_) return false;
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed || !RenameOver(temporary_, target_)) return false;
  committed_ = true;
  return true;
}

void ReplacingFile::Discard() {
  if (!opened_) return;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  std::remove(temporary_.c_str());
}
