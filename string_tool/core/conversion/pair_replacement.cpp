#include "pair_replacement.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "file_checks.h"
#include "file_moves.h"
#include "leftover_name.h"
#include "replacement_record.h"

namespace quillmend {

namespace {

// A name that the game's files, and a file dialog's filter for them, never
// match, and that says whose and what it is.
constexpr const char* kBackupSuffix = ".quillmend-backup";

// A record is a few lines; anything much longer is not one of ours.
constexpr std::size_t kLongestRecord = 4096;

std::optional<std::string> ReadSmallFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (file == nullptr) return std::nullopt;
  std::string bytes(kLongestRecord + 1, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  if (std::ferror(file.get()) != 0 || bytes.size() > kLongestRecord) return std::nullopt;
  return bytes;
}

bool WriteRecord(const std::string& path, const ReplacementRecord& record) {
  // The record's name is ours: a link there is refused, not followed.
  safe_output::OutputFile file(path, safe_output::OutputFile::AtALink::kRefuse);
  if (file.Create() != safe_output::OutputFile::Status::kOpen) return false;
  const std::string text = RecordText(record);
  return std::fwrite(text.data(), 1, text.size(), file.stream()) == text.size() && file.Commit();
}

bool Holds(const std::string& path, const safe_output::FileIdentity& identity) {
  return safe_output::IdentityOf(path) == identity;
}

// One generation: an earlier backup of a file that had no old one now
// would be taken for part of this backup. A read-only one was protected by
// someone, and a link there is not ours; both stay.
void DropStaleBackup(const std::string& pairFile) {
  const std::string backup = PairReplacement::BackupPathOf(pairFile);
  if (!safe_output::IsReadOnlyFile(backup) && !safe_output::IsLink(backup)) (void)safe_output::RemoveFile(backup);
}

// Completes the replacement that the record describes when both new files
// can still be found, else undoes it; the caller holds the pair's lock.
InterruptedReplacement MendUnderLock(const std::string& stringFile, const std::string& indexFile,
                                     const MovePath& move) {
  InterruptedReplacement found;
  const std::string recordPath = ReplacementRecordPathOf(stringFile);
  if (!safe_output::FileExists(recordPath)) return found;
  const auto notMended = [&] {
    found.kind = InterruptedReplacement::Kind::kNotMended;
    found.backups.clear();
    found.record = recordPath;
    return found;
  };
  const auto text = safe_output::IsLink(recordPath) ? std::nullopt : ReadSmallFile(recordPath);
  const auto record = text ? ParseRecordText(*text) : std::nullopt;
  if (!record) return notMended();

  struct Place {
    std::string target, backup, newFile;
    bool newAtTarget, newWaiting, oldAtTarget, oldInBackup;
  };
  std::array<Place, 2> places;
  const std::array<const std::string*, 2> targets = {&stringFile, &indexFile};
  bool bothNewFilesFound = true;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const ReplacedPairFile& entry = (*record)[i];
    Place& place = places[i];
    place.target = *targets[i];
    place.backup = PairReplacement::BackupPathOf(place.target);
    place.newFile = std::string(safe_output::FolderOf(place.target)) + entry.newFileName;
    place.newAtTarget = Holds(place.target, entry.newFile);
    place.newWaiting = Holds(place.newFile, entry.newFile);
    place.oldAtTarget = entry.oldFile && Holds(place.target, *entry.oldFile);
    place.oldInBackup = entry.oldFile && Holds(place.backup, *entry.oldFile);
    bothNewFilesFound = bothNewFilesFound && (place.newAtTarget || place.newWaiting);
  }

  if (bothNewFilesFound) {
    // The renames that the ended run had not made yet, in its order.
    for (const Place& place : places) {
      if (!place.oldAtTarget) continue;
      if (safe_output::IsLink(place.backup) || !move(place.target, place.backup)) return notMended();
    }
    for (const Place& place : places) {
      if (place.newWaiting && !move(place.newFile, place.target)) return notMended();
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      if ((*record)[i].oldFile) {
        found.backups.push_back(places[i].backup);
      } else {
        DropStaleBackup(places[i].target);
      }
    }
    found.kind = InterruptedReplacement::Kind::kCompleted;
  } else {
    // A new file is gone: the old pair goes back in place.
    for (std::size_t i = 0; i < places.size(); ++i) {
      const Place& place = places[i];
      if (place.oldInBackup) {
        if (!move(place.backup, place.target)) return notMended();
      } else if (place.newAtTarget && !(*record)[i].oldFile) {
        if (!safe_output::RemoveFile(place.target)) return notMended();
      }
    }
    for (const Place& place : places) {
      if (place.newWaiting) (void)safe_output::RemoveFile(place.newFile);
    }
    found.kind = InterruptedReplacement::Kind::kUndone;
  }
  // A record that stays would only be mended once more, with nothing to do.
  (void)safe_output::RemoveFile(recordPath);
  return found;
}

}  // namespace

PairTurn::PairTurn(const std::string& stringFilePath, const std::string& indexFilePath)
    : lock_(safe_output::WrittenPathOf(stringFilePath)),
      interrupted_(MendUnderLock(safe_output::WrittenPathOf(stringFilePath),
                                 safe_output::WrittenPathOf(indexFilePath), safe_output::MoveDurably)) {}

PairReplacement::PairReplacement(std::string stringFilePath, std::string indexFilePath)
    : stringFile_(safe_output::WrittenPathOf(stringFilePath)),
      indexFile_(safe_output::WrittenPathOf(indexFilePath)),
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
  const auto discardNewFiles = [&] {
    newStringFile_.Discard();
    newIndexFile_.Discard();
  };
  interrupted_ = MendUnderLock(stringFile_, indexFile_, move);
  if (interrupted_.kind == InterruptedReplacement::Kind::kNotMended) {
    discardNewFiles();
    return Result::kInterruptedNotMended;
  }

  const std::array<safe_output::OutputFile*, 2> newFiles = {&newStringFile_, &newIndexFile_};
  const std::array<const std::string*, 2> oldFiles = {&stringFile_, &indexFile_};
  bool unchanged = true;
  for (std::size_t i = 0; i < newFiles.size(); ++i) {
    unchanged = unchanged && safe_output::FileExists(*oldFiles[i]) &&
                safe_output::SameContents(newFiles[i]->temporaryPath(), *oldFiles[i]);
  }
  if (unchanged) {
    discardNewFiles();
    return Result::kUnchanged;
  }

  // What identifies each new file and the old one it replaces, for the record.
  ReplacementRecord record;
  for (std::size_t i = 0; i < newFiles.size(); ++i) {
    const std::string& old = *oldFiles[i];
    const std::string backup = BackupPathOf(old);
    const auto newIdentity = safe_output::IdentityOf(newFiles[i]->temporaryPath());
    if (!newIdentity) {
      discardNewFiles();
      return Result::kFailed;
    }
    record[i].newFile = *newIdentity;
    record[i].newFileName = std::string(safe_output::FileNameOf(newFiles[i]->temporaryPath()));
    if (!safe_output::FileExists(old)) continue;
    record[i].oldFile = safe_output::IdentityOf(old);
    // A read-only earlier backup is kept: someone protected it, and the
    // system would refuse to replace it. A link there is someone else's.
    if (!record[i].oldFile || safe_output::IsReadOnlyFile(backup) || safe_output::IsLink(backup)) {
      discardNewFiles();
      backups_ = {backup};
      return record[i].oldFile ? Result::kBackupInTheWay : Result::kFailed;
    }
  }
  const std::string recordPath = ReplacementRecordPathOf(stringFile_);
  if (!WriteRecord(recordPath, record)) {
    discardNewFiles();
    return Result::kFailed;
  }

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
    discardNewFiles();
    if (!undone) {
      // The record stays, so that the next run puts the old pair back.
      backups_ = kept;
      return Result::kOldPairInBackup;
    }
    (void)safe_output::RemoveFile(recordPath);
    backups_ = std::move(backups);
    return result;
  };

  // The old files go to their backups, then the new ones take their place.
  for (std::size_t i = 0; i < oldFiles.size(); ++i) {
    if (!record[i].oldFile) continue;
    const std::string backup = BackupPathOf(*oldFiles[i]);
    if (!move(*oldFiles[i], backup)) {
      const bool inTheWay = safe_output::FileExists(backup);
      return giveUp(inTheWay ? Result::kBackupInTheWay : Result::kFailed, {backup});
    }
    done.push_back({*oldFiles[i], backup});
    kept.push_back(backup);
  }
  for (safe_output::OutputFile* file : newFiles) {
    if (!move(file->temporaryPath(), file->target())) return giveUp(Result::kFailed, {});
    done.push_back({file->temporaryPath(), file->target()});
  }
  newStringFile_.Forget();
  newIndexFile_.Forget();

  for (std::size_t i = 0; i < oldFiles.size(); ++i) {
    if (!record[i].oldFile) DropStaleBackup(*oldFiles[i]);
  }
  (void)safe_output::RemoveFile(recordPath);
  backups_ = kept;
  return Result::kReplaced;
}

}  // namespace quillmend
