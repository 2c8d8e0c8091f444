#include "pair_replacement.h"

#include <algorithm>
#include <utility>

#include "file_checks.h"
#include "file_moves.h"

namespace quillmend {

namespace {

// A name that the game's files, and a file dialog's filter for them, never
// match, and that says whose and what it is.
constexpr const char* kBackupSuffix = ".quillmend-backup";

}  // namespace

PairReplacement::PairReplacement(std::string stringFilePath, std::string indexFilePath)
    : stringFile_(std::move(stringFilePath)),
      indexFile_(std::move(indexFilePath)),
      newStringFile_(stringFile_),
      newIndexFile_(indexFile_) {}

std::string PairReplacement::BackupPathOf(const std::string& pairFilePath) {
  return pairFilePath + kBackupSuffix;
}

MovePath PairReplacement::DefaultMove() { return safe_output::MoveDurably; }

PairReplacement::Result PairReplacement::Commit(const MovePath& move) {
  backups_.clear();
  if (!newStringFile_.Finish() || !newIndexFile_.Finish()) return Result::kFailed;
  // Another import into this pair at the same time would otherwise mix its
  // moves with ours and leave the texts of one with the index of the other.
  const safe_output::FolderMovesLock lock(stringFile_);

  struct Step {
    std::string from;
    std::string to;
  };
  // The moves made so far, so that a later failure can undo them.
  std::vector<Step> done;
  std::vector<std::string> kept;
  const auto giveUp = [&](Result result, std::vector<std::string> backups) {
    bool undone = true;
    for (auto step = done.rbegin(); step != done.rend(); ++step) undone = move(step->to, step->from) && undone;
    newStringFile_.Discard();
    newIndexFile_.Discard();
    if (!undone) {
      backups_ = kept;
      return Result::kOldPairInBackup;
    }
    backups_ = std::move(backups);
    return result;
  };

  // The old files go to their backups. A read-only earlier backup is kept:
  // someone protected it, and the system would refuse to replace it.
  for (const std::string* old : {&stringFile_, &indexFile_}) {
    const std::string backup = BackupPathOf(*old);
    if (!safe_output::FileExists(*old)) continue;
    if (safe_output::IsReadOnlyFile(backup) || !move(*old, backup)) {
      const bool inTheWay = safe_output::FileExists(backup);
      return giveUp(inTheWay ? Result::kBackupInTheWay : Result::kFailed, {backup});
    }
    done.push_back({*old, backup});
    kept.push_back(backup);
  }
  for (safe_output::OutputFile* file : {&newStringFile_, &newIndexFile_}) {
    if (!move(file->temporaryPath(), file->target())) return giveUp(Result::kFailed, {});
    done.push_back({file->temporaryPath(), file->target()});
  }
  newStringFile_.Forget();
  newIndexFile_.Forget();

  // One generation: an earlier backup of a file that had no old one now
  // would be taken for part of this backup.
  for (const std::string* path : {&stringFile_, &indexFile_}) {
    const std::string backup = BackupPathOf(*path);
    const bool keptNow = std::find(kept.begin(), kept.end(), backup) != kept.end();
    if (!keptNow && !safe_output::IsReadOnlyFile(backup)) (void)safe_output::RemoveFile(backup);
  }
  backups_ = kept;
  return Result::kReplaced;
}

}  // namespace quillmend
