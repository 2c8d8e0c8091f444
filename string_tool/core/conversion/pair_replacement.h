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
// One generation is kept: a backup of an earlier import is replaced. Before
// the first rename a record of the replacement is written durably beside the
// string file (see replacement_record.h), and it is removed after the last,
// so that a run ended in between leaves enough for the next run on the pair
// to complete the replacement, or undo it, before it does anything else; no
// backup is replaced while that record stands. A file of the pair reached
// through a symbolic link is replaced where the link leads, and its backup
// is kept beside it there; a link at a backup name is never replaced.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "file_moves.h"
#include "output_file.h"

namespace quillmend {

// Renames its first path to its second, replacing a file there.
using MovePath = std::function<bool(const std::string& from, const std::string& to)>;

// What a run found of a replacement that an earlier run left unfinished,
// and what it did with it.
struct InterruptedReplacement {
  enum class Kind {
    kNone,       // there was none
    kCompleted,  // the new pair is in place, the old one in its backups
    kUndone,     // the old pair is back in place
    kNotMended,  // it could not be put right: nothing was changed
  };
  Kind kind = Kind::kNone;
  std::vector<std::string> backups;  // completed: the backups that hold the old pair
  std::string record;                // not mended: the record, which stays
};

// A run's turn at a pair: waits while another run replaces it, then
// completes or undoes a replacement that an earlier run left unfinished.
// Until the turn ends, no other run replaces the pair, so that a run which
// opens the pair's files in its turn gets both files of one pair.
class PairTurn {
 public:
  PairTurn(const std::string& stringFilePath, const std::string& indexFilePath);
  const InterruptedReplacement& Interrupted() const { return interrupted_; }

 private:
  safe_output::FolderMovesLock lock_;
  InterruptedReplacement interrupted_;
};

class PairReplacement {
 public:
  using Status = safe_output::OutputFile::Status;

  // A path that is a symbolic link stands for the file it leads to.
  PairReplacement(std::string stringFilePath, std::string indexFilePath);

  // The name under which a file of the pair is kept when a new pair replaces it.
  static std::string BackupPathOf(const std::string& pairFilePath);

  // The files that are replaced: the given paths, or where links there lead.
  const std::string& StringFilePath() const { return stringFile_; }
  const std::string& IndexFilePath() const { return indexFile_; }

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
    kUnchanged,         // the pair already held the new bytes: nothing was changed
    kFailed,            // the old pair is as it was
    kBackupInTheWay,    // as kFailed: an earlier backup (or a link there) could not be replaced
    kOldPairInBackup,   // the old pair could not be moved back from its backup
    kInterruptedNotMended,  // as kFailed: an earlier run's replacement could not be put right
  };
  // Replaces both old files with both finished new ones, keeping the old
  // ones as the backup; on any failure the new ones are removed. An earlier
  // run's unfinished replacement is completed or undone first.
  Result Commit(const MovePath& move = DefaultMove());

  // The backup files made by a successful Commit, in pair order, or the one
  // that stood in the way, or those that hold the old pair.
  const std::vector<std::string>& Backups() const { return backups_; }
  // What Commit found of an earlier run's unfinished replacement.
  const InterruptedReplacement& Interrupted() const { return interrupted_; }

 private:
  static MovePath DefaultMove();

  std::string stringFile_;
  std::string indexFile_;
  safe_output::OutputFile newStringFile_;
  safe_output::OutputFile newIndexFile_;
  std::vector<std::string> backups_;
  InterruptedReplacement interrupted_;
};

}  // namespace quillmend
