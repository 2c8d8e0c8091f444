// Writes a file beside its target and renames it over the target only when
// every byte has been written, so that a failure never leaves a partial file
// under the target's name nor destroys an earlier file of that name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the file beside the target unless Commit succeeded.
  ~ReplacingFile();

  bool Open();
  // Writes bytes; a failure is remembered and makes Commit fail.
  void Write(const void* data, std::size_t size);
  // Flushes, closes and renames over the target; true when all of it worked.
  bool Commit();

 private:
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
  bool failed_ = false;
  bool committed_ = false;
};
