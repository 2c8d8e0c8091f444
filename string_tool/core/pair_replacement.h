#pragma once
// Puts a newly written string file pair in place of the old one so that the
// old pair survives any failure, and keeps the old pair as its backup: the
// new files are written beside the old ones under temporary names, the old
// ones are renamed to their backup names, the new ones take their place, and
// on any failure the old ones come back.
//
//   strings.wch -> strings.wch.quillmend-backup
//   strings.idx -> strings.idx.quillmend-backup
//
// One generation is kept: a backup of an earlier import is replaced.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "output_file.h"

namespace quillmend {

// Renames its first path to its second, replacing a file there.
using MovePath = std::function<bool(const std::string& from, const std::string& to)>;

class PairReplacement {
 public:
  using Status = safe_output::OutputFile::Status;

  PairReplacement(std::string stringFilePath, std::string indexFilePath);

  // The name under which a file of the pair is kept when a new pair replaces it.
  static std::string BackupPathOf(const std::string& pairFilePath);

  // Create the new files, for writing in binary mode; a read-only file of the
  // old pair gives kReadOnlyTarget. The streams belong to this object.
  Status CreateNewStringFile() { return newStringFile_.Create(); }
  Status CreateNewIndexFile() { return newIndexFile_.Create(); }
  std::FILE* NewStringFile() const { return newStringFile_.stream(); }
  std::FILE* NewIndexFile() const { return newIndexFile_.stream(); }

  // Writes each new file through to the disk and closes it; false when some
  // of it did not get there.
  bool FinishNewStringFile() { return newStringFile_.Finish(); }
  bool FinishNewIndexFile() { return newIndexFile_.Finish(); }

  enum class Result {
    kReplaced,
    kFailed,            // the old pair is as it was
    kBackupInTheWay,    // as kFailed: an earlier backup could not be replaced
    kOldPairInBackup,   // the old pair could not be moved back from its backup
  };
  // Replaces both old files with both finished new ones, keeping the old
  // ones as the backup; on any failure the new ones are removed.
  Result Commit(const MovePath& move = DefaultMove());

  // The backup files made by a successful Commit, in pair order, or the one
  // that stood in the way, or those that hold the old pair.
  const std::vector<std::string>& Backups() const { return backups_; }

 private:
  static MovePath DefaultMove();

  std::string stringFile_;
  std::string indexFile_;
  safe_output::OutputFile newStringFile_;
  safe_output::OutputFile newIndexFile_;
  std::vector<std::string> backups_;
};

}  // namespace quillmend
