/*
 * Remembers the first short write, after which later writes are skipped and Commit returns false
 * without committing the underlying output.
 */
#include "replacing_file.h"

#include <cstdio>

bool ReplacingFile::Open() { return output_.Create() == safe_output::OutputFile::Status::kOpen; }

void ReplacingFile::Write(const void* data, std::size_t size) {
  if (output_.stream() == nullptr || failed_ || size == 0) return;
  if (std::fwrite(data, 1, size, output_.stream()) != size) failed_ = true;
}

bool ReplacingFile::Commit() { return !failed_ && output_.Commit(); }
