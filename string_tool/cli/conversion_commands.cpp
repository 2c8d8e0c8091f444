#include "conversion_commands.h"

#include <string_view>

#include "conversion_messages.h"
#include "conversion_runs.h"
#include "index_path.h"

namespace quillmend::cli {
namespace {

// The file that an error message of the conversions is about. Errors about a
// listing line name the listing; they carry the line number in their text.
const std::string& FileOfError(std::string_view text, const ConversionPaths& paths) {
  namespace m = messages;
  for (const char* aboutIndex : {m::kIndexFileOpenError, m::kIndexFileReadError, m::kIndexFileWriteError}) {
    if (text == aboutIndex) return paths.indexFile;
  }
  for (const char* aboutPair : {m::kStringFileOpenError, m::kStringFileWriteError, m::kPairReplaceError}) {
    if (text == aboutPair) return paths.stringFile;
  }
  return paths.textFile;
}

CommandOutcome Reported(const ConversionOutcome& outcome, const ConversionPaths& paths) {
  CommandOutcome reported;
  if (outcome.Succeeded()) {
    AppendLines(reported.standardOutput, outcome.text);
  } else {
    reported.exitStatus = kNotAllConverted;
    AppendLines(reported.standardError, FileOfError(outcome.text, paths) + ": " + outcome.text);
  }
  return reported;
}

}  // namespace

CommandOutcome ExportCommand(const std::string& stringFile, const std::string& textListing) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  // The command line replaces an existing listing without asking.
  const auto replace = [](const std::string&) { return true; };
  return Reported(RunStringFileExport(paths, replace), paths);
}

CommandOutcome ImportCommand(const std::string& textListing, const std::string& stringFile) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  return Reported(RunTextListingImport(paths), paths);
}

}  // namespace quillmend::cli
