#pragma once
// Why an output could not be created or put in place, as a system error
// code: a read-only target is refused before the system is asked, and a
// folder at the target's name fails only at the rename, so both are given
// the code the system would use for them.

#include <string>

#include "output_file.h"

namespace quillmend {

// For a Create() that did not open: the status it gave.
int CreationError(safe_output::OutputFile::Status status, const std::string& target);

// For a write or a Commit() that failed: the code the failing call left.
int CommitError(const std::string& target, int lastError);

}  // namespace quillmend
