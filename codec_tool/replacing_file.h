// Voxpak's outputs through the programs' one way of writing a file
// (safe_output::OutputFile: beside the target, renamed over it only once
// every byte has reached the disk, a read-only target never replaced), with
// the writes' failures remembered, so that the one check at Commit covers
// them all.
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
