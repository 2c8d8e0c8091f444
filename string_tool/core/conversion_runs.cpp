#include "conversion_runs.h"

#include <cstdio>

#include "conversion_messages.h"
#include "conversion_streams.h"
#include "export_string_file.h"
#include "file_byte_stream.h"
#include "file_checks.h"
#include "import_text_listing.h"
#include "lent_stream.h"
#include "memory_guard.h"
#include "output_file.h"
#include "pair_replacement.h"

namespace quillmend {

namespace {

using safe_output::OutputFile;

ConversionOutcome CloseAllAnd(ConversionOutcome outcome) {
  CloseAllConversionStreams();
  return outcome;
}

// The message for a Text file that is one of the pair itself, if it is.
const char* SameFileAsThePair(const ConversionPaths& paths) {
  if (safe_output::SameFile(paths.textFile, paths.stringFile)) return messages::kTextFileIsStringFile;
  if (safe_output::SameFile(paths.textFile, paths.indexFile)) return messages::kTextFileIsIndexFile;
  return nullptr;
}

ConversionOutcome PairNotReplaced(PairReplacement::Result result, const PairReplacement& pair) {
  switch (result) {
    case PairReplacement::Result::kBackupInTheWay:
      return ErrorOutcome(messages::BackupInTheWay(pair.Backups().front()));
    case PairReplacement::Result::kOldPairInBackup:
      return ErrorOutcome(messages::OldPairInBackup(pair.Backups()));
    default:
      return ErrorOutcome(messages::kPairReplaceError);
  }
}

// An error of the conversion itself names the file it is about; a message
// of its own that names no file (memory) is left as it is.
ConversionOutcome WithFileConcerned(ConversionOutcome outcome, const ConversionPaths& paths) {
  if (outcome.Succeeded() || !outcome.path.empty()) return outcome;
  const std::string& text = outcome.text;
  if (text == messages::kIndexFileReadError || text == messages::kIndexFileWriteError) {
    outcome.path = paths.indexFile;
  } else if (text == messages::kStringFileWriteError) {
    outcome.path = paths.stringFile;
  } else if (text != messages::kOutOfMemoryError) {
    outcome.path = paths.textFile;
  }
  return outcome;
}

}  // namespace

ConversionOutcome RunStringFileExport(const ConversionPaths& paths, const ReplaceQuestion& mayReplace) {
  CloseAllConversionStreams();
  stringFileStream = OpenForReading(paths.stringFile);
  if (stringFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kStringFileOpenError, paths.stringFile));
  }
  indexFileStream = OpenForReading(paths.indexFile);
  if (indexFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kIndexFileOpenError, paths.indexFile));
  }
  if (const char* sameFile = SameFileAsThePair(paths)) return CloseAllAnd(ErrorOutcome(sameFile));

  OutputFile listing(paths.textFile);
  if (listing.Create() != OutputFile::Status::kOpen) {
    return CloseAllAnd(FileErrorOutcome(messages::kTextFileOpenError, paths.textFile));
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

  if (safe_output::FileExists(paths.textFile)) {
    // The same listing again: nothing to replace.
    if (safe_output::SameContents(listing.temporaryPath(), paths.textFile)) return outcome;
    if (!mayReplace(paths.textFile)) return DeclinedOutcome();
  }
  if (!listing.Commit()) return FileErrorOutcome(messages::kTextFileWriteError, paths.textFile);
  return outcome;
}

ConversionOutcome RunTextListingImport(const ConversionPaths& paths, const ListingQuestions& questions) {
  CloseAllConversionStreams();
  // The listing is opened first, so the pair is not touched when it cannot be.
  textFileStream = OpenForReading(paths.textFile);
  if (textFileStream == nullptr) {
    return CloseAllAnd(FileErrorOutcome(messages::kTextFileOpenError, paths.textFile));
  }
  if (const char* sameFile = SameFileAsThePair(paths)) return CloseAllAnd(ErrorOutcome(sameFile));

  // A read-only file of the pair refuses the new one, as it would refuse
  // being written in place.
  PairReplacement pair(paths.stringFile, paths.indexFile);
  if (pair.CreateNewStringFile() != PairReplacement::Status::kOpen) {
    return CloseAllAnd(FileErrorOutcome(messages::kStringFileOpenError, paths.stringFile));
  }
  if (pair.CreateNewIndexFile() != PairReplacement::Status::kOpen) {
    return CloseAllAnd(FileErrorOutcome(messages::kIndexFileOpenError, paths.indexFile));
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
  if (result != PairReplacement::Result::kReplaced) return PairNotReplaced(result, pair);
  outcome.text += messages::ReplacedPairKeptAs(pair.Backups());
  return outcome;
}

}  // namespace quillmend
