// Writes a file beside its target and renames it over the target only when
// every byte has been written and reached the disk, so that a failure never
// leaves a partial file under the target's name nor destroys an earlier file
// of that name. A read-only target is never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "output_file.h"

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target) : output_(std::move(target)) {}

  bool Open();
  // Writes bytes; a failure is remembered and makes Commit fail.
  void Write(const void* data, std::size_t size);
  // Flushes, closes and renames over the target; true when all of it worked.
  bool Commit();

 private:
  safe_output::OutputFile output_;
  bool failed_ = false;
};
