#include "conversion_runs.h"

#include <cstdio>
#include <optional>


#include "conversion_messages.h"
#include "conversion_streams.h"
#include "export_string_file.h"
#include "file_byte_stream.h"
#include "file_checks.h"
#include "import_text_listing.h"
#include "lent_stream.h"
#include "memory_guard.h"
#include "output_error.h"
#include "output_file.h"
#include "pair_replacement.h"

namespace quillmend {

namespace {

using safe_output::OutputFile;

ConversionOutcome CloseAllAnd(ConversionOutcome outcome) {
  CloseAllConversionStreams();
  return outcome;
}

// The message for a conversion whose files are not three: the Text file is
// one of the pair, or the pair's two names are one file.
const char* SameFileInThree(const ConversionPaths& paths) {
  if (safe_output::SameFileOrName(paths.textFile, paths.stringFile)) return messages::kTextFileIsStringFile;
  if (safe_output::SameFileOrName(paths.textFile, paths.indexFile)) return messages::kTextFileIsIndexFile;
  if (safe_output::SameFileOrName(paths.stringFile, paths.indexFile)) return messages::kStringFileIsIndexFile;
  return nullptr;
}

// The import also writes the backups of the pair: a listing there would be
// replaced by the old pair while it is being put in place.
const char* TextFileIsABackup(const ConversionPaths& paths) {
  for (const std::string* pairFile : {&paths.stringFile, &paths.indexFile}) {
    const std::string backup = PairReplacement::BackupPathOf(safe_output::WrittenPathOf(*pairFile));
    if (safe_output::SameFileOrName(paths.textFile, backup)) return messages::kTextFileIsBackup;
  }
  return nullptr;
}

ConversionOutcome SameFileOutcome(const char* message, const ConversionPaths& paths) {
  ConversionOutcome outcome = ErrorOutcome(message);
  outcome.path = message == messages::kStringFileIsIndexFile ? paths.stringFile : paths.textFile;
  return outcome;
}

// What a run says of an earlier import that it found interrupted.
std::string NoticeOf(const InterruptedReplacement& interrupted) {
  switch (interrupted.kind) {
    case InterruptedReplacement::Kind::kCompleted:
      return messages::InterruptedImportCompleted(interrupted.backups);
    case InterruptedReplacement::Kind::kUndone:
      return messages::kInterruptedImportUndone;
    default:
      return "";
  }
}

// The outcome, with the notice of what was put right before it.
ConversionOutcome WithNotice(ConversionOutcome outcome, const std::string& notice) {
  if (!notice.empty()) outcome.notice = outcome.notice.empty() ? notice : outcome.notice + "\n" + notice;
  return outcome;
}

// The error that stops a run when an earlier run's interrupted replacement
// of the pair could not be put right; nullopt when there was none, or it was.
std::optional<ConversionOutcome> NotMended(const InterruptedReplacement& interrupted) {
  if (interrupted.kind != InterruptedReplacement::Kind::kNotMended) return std::nullopt;
  return ErrorOutcome(messages::InterruptedImportNotMended(interrupted.record));
}

ConversionOutcome PairNotReplaced(PairReplacement::Result result, const PairReplacement& pair) {
  switch (result) {
    case PairReplacement::Result::kBackupInTheWay:
      return ErrorOutcome(messages::BackupInTheWay(pair.Backups().front()));
    case PairReplacement::Result::kOldPairInBackup:
      return ErrorOutcome(messages::OldPairInBackup(pair.Backups()));
    case PairReplacement::Result::kInterruptedNotMended:
      return *NotMended(pair.Interrupted());
    default:
      return ErrorOutcome(messages::kPairReplaceError);
  }
}

// An error of the conversion itself names the file it is about; a message
// about no file (memory) is left as it is.
ConversionOutcome WithFileConcerned(ConversionOutcome outcome, const ConversionPaths& paths) {
  if (outcome.Succeeded() || !outcome.path.empty()) return outcome;
  switch (outcome.file) {
    case ConcernedFile::StringFile: outcome.path = paths.stringFile; break;
    case ConcernedFile::IndexFile: outcome.path = paths.indexFile; break;
    case ConcernedFile::TextFile: outcome.path = paths.textFile; break;
    case ConcernedFile::None: break;
  }
  return outcome;
}

// The export once both files of the pair are open, or one has failed to
// open for the system's reason `openError`.
ConversionOutcome ExportOpenedPair(const ConversionPaths& paths, const ReplaceQuestion& mayReplace,
                                   int openError) {
  if (stringFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kStringFileOpenError, paths.stringFile, openError));
  }
  if (indexFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kIndexFileOpenError, paths.indexFile, openError));
  }
  if (const char* sameFile = SameFileInThree(paths)) return CloseAllAnd(SameFileOutcome(sameFile, paths));

  OutputFile listing(paths.textFile);
  if (const auto status = listing.Create(); status != OutputFile::Status::kOpen) {
    return CloseAllAnd(
        FileErrorOutcome(messages::kTextFileOpenError, paths.textFile, CreationError(status, paths.textFile)));
  }
  ConversionOutcome outcome = [&] {
    const LentStream lent(textFileStream, listing.stream());
    FileByteSource indexFile(indexFileStream);
    FileByteSource stringFile(stringFileStream);
    FileByteSink textListing(textFileStream);
    return OutcomeUnlessMemoryRunsOut(
        [&] { return ExportStringFile(indexFile, stringFile, textListing); });
  }();
  outcome = WithFileConcerned(std::move(outcome), paths);
  CloseStream(stringFileStream);
  CloseStream(indexFileStream);
  // On an error the new listing is dropped and the earlier one stays.
  if (!outcome.Succeeded()) return outcome;
  if (!listing.Finish()) return FileErrorOutcome(messages::kTextFileWriteError, paths.textFile);

  const std::string& written = listing.target();
  if (safe_output::FileExists(written)) {
    // The same listing again: nothing to replace.
    if (safe_output::SameContents(listing.temporaryPath(), written)) return outcome;
    if (!mayReplace(paths.textFile)) return DeclinedOutcome();
  }
  if (!listing.Commit()) return FileErrorOutcome(messages::kTextFileWriteError, paths.textFile);
  return outcome;
}

// The import once the listing is open and an interrupted earlier import is
// put right.
ConversionOutcome ImportOpenedListing(const ConversionPaths& paths, const ListingQuestions& questions) {
  // A read-only file of the pair refuses the new one, as it would refuse
  // being written in place.
  PairReplacement pair(paths.stringFile, paths.indexFile);
  if (const auto status = pair.CreateNewStringFile(); status != PairReplacement::Status::kOpen) {
    return CloseAllAnd(
        FileErrorOutcome(messages::kStringFileOpenError, paths.stringFile, CreationError(status, paths.stringFile)));
  }
  if (const auto status = pair.CreateNewIndexFile(); status != PairReplacement::Status::kOpen) {
    return CloseAllAnd(
        FileErrorOutcome(messages::kIndexFileOpenError, paths.indexFile, CreationError(status, paths.indexFile)));
  }
  ConversionOutcome outcome = [&] {
    const LentStream lentStringFile(stringFileStream, pair.NewStringFile());
    const LentStream lentIndexFile(indexFileStream, pair.NewIndexFile());
    FileByteSource textListing(textFileStream);
    FileByteSink stringFile(stringFileStream);
    FileByteSink indexFile(indexFileStream);
    return OutcomeUnlessMemoryRunsOut(
        [&] { return ImportTextListing(textListing, stringFile, indexFile, questions); });
  }();
  outcome = WithFileConcerned(std::move(outcome), paths);
  CloseStream(textFileStream);
  // On an error the new files are dropped with `pair` and the old pair stays.
  if (!outcome.Succeeded()) return outcome;
  if (!pair.FinishNewStringFile()) {
    return FileErrorOutcome(messages::kStringFileWriteError, paths.stringFile);
  }
  if (!pair.FinishNewIndexFile()) {
    return FileErrorOutcome(messages::kIndexFileWriteError, paths.indexFile);
  }

  const PairReplacement::Result result = pair.Commit();
  // Another run may have been ended in its replacement since this one began.
  const std::string notice = NoticeOf(pair.Interrupted());
  if (result == PairReplacement::Result::kUnchanged) {
    return WithNotice(InformationOutcome(messages::kPairAlreadyHoldsListing, outcome.caption), notice);
  }
  if (result != PairReplacement::Result::kReplaced) return WithNotice(PairNotReplaced(result, pair), notice);
  outcome.text += messages::ReplacedPairKeptAs(pair.Backups());
  return WithNotice(std::move(outcome), notice);
}

}  // namespace

ConversionOutcome RunStringFileExport(const ConversionPaths& paths, const ReplaceQuestion& mayReplace) {
  CloseAllConversionStreams();
  std::string notice;
  int openError = 0;
  {
    // Both files are opened in one turn at the pair: an import replacing it
    // is waited for, and the two files are of one pair.
    const PairTurn turn(paths.stringFile, paths.indexFile);
    if (auto notMended = NotMended(turn.Interrupted())) return *notMended;
    notice = NoticeOf(turn.Interrupted());
    stringFileStream = OpenForReading(paths.stringFile);
    if (stringFileStream != nullptr) indexFileStream = OpenForReading(paths.indexFile);
    // Taken at once: ending the turn makes system calls of its own.
    if (indexFileStream == nullptr) openError = LastSystemError();
  }
  return WithNotice(ExportOpenedPair(paths, mayReplace, openError), notice);
}

ConversionOutcome MendInterruptedImport(const std::string& stringFile, const std::string& indexFile) {
  const PairTurn turn(stringFile, indexFile);
  if (auto notMended = NotMended(turn.Interrupted())) return *notMended;
  const std::string notice = NoticeOf(turn.Interrupted());
  if (notice.empty()) return DeclinedOutcome();
  return InformationOutcome(notice, messages::kInterruptedImportCaption);
}

ConversionOutcome RunTextListingImport(const ConversionPaths& paths, const ListingQuestions& questions) {
  CloseAllConversionStreams();
  // The listing is opened first, so the pair is not touched when it cannot be.
  textFileStream = OpenForReading(paths.textFile);
  if (textFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kTextFileOpenError, paths.textFile));
  }
  const char* sameFile = SameFileInThree(paths);
  if (sameFile == nullptr) sameFile = TextFileIsABackup(paths);
  if (sameFile != nullptr) return CloseAllAnd(SameFileOutcome(sameFile, paths));
  std::string notice;
  {
    const PairTurn turn(paths.stringFile, paths.indexFile);
    if (auto notMended = NotMended(turn.Interrupted())) return CloseAllAnd(*notMended);
    notice = NoticeOf(turn.Interrupted());
  }
  return WithNotice(ImportOpenedListing(paths, questions), notice);
}

}  // namespace quillmend
