/*
 * Picks the error code to report for an output that failed, putting a folder at the target before
 * the code the system left.
 */
#include "output_error.h"

#include <sys/stat.h>

#include "system_error.h"

namespace quillmend {

int CommitError(const std::string& target, int lastError) {
  struct stat found {};
  return stat(target.c_str(), &found) == 0 && (found.st_mode & S_IFMT) == S_IFDIR ? FolderGivenError() : lastError;
}

int CreationError(safe_output::OutputFile::Status status, const std::string& target) {
  if (status == safe_output::OutputFile::Status::kReadOnlyTarget) return AccessDeniedError();
  // The code is taken before CommitError runs, whose stat could overwrite it.
  return CommitError(target, LastSystemError());
}

}  // namespace quillmend
