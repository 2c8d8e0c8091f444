#include "replacing_file.h"

#include <cstdio>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target)
    : target_(std::move(target)), temporary_(target_ + ".partial") {}

ReplacingFile::~ReplacingFile() {
  if (!committed_) Discard();
}

bool ReplacingFile::Open() {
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
