#include "conversion_runs.h"

#include <cstdio>

#include "conversion_messages.h"
#include "conversion_streams.h"
#include "export_string_file.h"
#include "file_byte_stream.h"
#include "import_text_listing.h"
#include "pair_replacement.h"

namespace quillmend {

namespace {

// Closes the stream, telling whether everything written reached the file.
bool CloseChecked(std::FILE*& stream) {
  if (stream == nullptr) return true;
  const bool closed = std::fclose(stream) == 0;
  stream = nullptr;
  return closed;
}

ConversionOutcome CloseAllAnd(ConversionOutcome outcome) {
  CloseAllConversionStreams();
  return outcome;
}

}  // namespace

ConversionOutcome RunStringFileExport(const ConversionPaths& paths) {
  CloseAllConversionStreams();
  stringFileStream = std::fopen(paths.stringFile.c_str(), "rb");
  if (stringFileStream == nullptr) return CloseAllAnd(ErrorOutcome(messages::kStringFileOpenError));
  indexFileStream = std::fopen(paths.indexFile.c_str(), "rb");
  if (indexFileStream == nullptr) return CloseAllAnd(ErrorOutcome(messages::kIndexFileOpenError));
  textFileStream = std::fopen(paths.textFile.c_str(), "wb");
  if (textFileStream == nullptr) return CloseAllAnd(ErrorOutcome(messages::kTextFileOpenError));

  FileByteSource indexFile(indexFileStream);
  FileByteSource stringFile(stringFileStream);
  FileByteSink textListing(textFileStream);
  ConversionOutcome outcome = ExportStringFile(indexFile, stringFile, textListing);

  CloseStream(stringFileStream);
  CloseStream(indexFileStream);
  if (!CloseChecked(textFileStream) && outcome.Succeeded()) {
    outcome = ErrorOutcome(messages::kTextFileWriteError);
  }
  return outcome;
}

ConversionOutcome RunTextListingImport(const ConversionPaths& paths) {
  CloseAllConversionStreams();
  // The listing is opened first, so the pair is not touched when it cannot be.
  textFileStream = std::fopen(paths.textFile.c_str(), "rb");
  if (textFileStream == nullptr) return CloseAllAnd(ErrorOutcome(messages::kTextFileOpenError));

  PairReplacement pair(paths.stringFile, paths.indexFile);
  const auto giveUp = [&pair](const char* message) {
    CloseAllConversionStreams();
    pair.Discard();
    return ErrorOutcome(message);
  };
  stringFileStream = pair.CreateNewStringFile();
  if (stringFileStream == nullptr) return giveUp(messages::kStringFileOpenError);
  indexFileStream = pair.CreateNewIndexFile();
  if (indexFileStream == nullptr) return giveUp(messages::kIndexFileOpenError);

  FileByteSource textListing(textFileStream);
  FileByteSink stringFile(stringFileStream);
  FileByteSink indexFile(indexFileStream);
  ConversionOutcome outcome = ImportTextListing(textListing, stringFile, indexFile);

  const bool stringFileClosed = CloseChecked(stringFileStream);
  const bool indexFileClosed = CloseChecked(indexFileStream);
  CloseStream(textFileStream);
  if (outcome.Succeeded() && !stringFileClosed) {
    outcome = ErrorOutcome(messages::kStringFileWriteError);
  } else if (outcome.Succeeded() && !indexFileClosed) {
    outcome = ErrorOutcome(messages::kIndexFileWriteError);
  } else if (outcome.Succeeded() && !pair.Commit()) {
    outcome = ErrorOutcome(messages::kPairReplaceError);
  }
  if (!outcome.Succeeded()) pair.Discard();
  return outcome;
}

}  // namespace quillmend
