#include "conversion_commands.h"

#include <string_view>

#include "conversion_messages.h"
#include "conversion_runs.h"
#include "index_path.h"

namespace quillmend::cli {
namespace {

// How every error of putting the new pair in place begins.
constexpr std::string_view kAboutReplacingThePair = "Error replacing the wch and idx files.";

constexpr const char* kListingKept =
    "The Text file exists with other contents and was left as it was. Give --force to replace it.";

// The file that an error message of the conversions is about. Errors about a
// listing line name the listing; they carry the line number in their text.
const std::string& FileOfError(std::string_view text, const ConversionPaths& paths) {
  namespace m = messages;
  for (const char* aboutIndex : {m::kIndexFileOpenError, m::kIndexFileReadError, m::kIndexFileWriteError}) {
    if (text == aboutIndex) return paths.indexFile;
  }
  for (const char* aboutPair : {m::kStringFileOpenError, m::kStringFileWriteError}) {
    if (text == aboutPair) return paths.stringFile;
  }
  if (text.starts_with(kAboutReplacingThePair)) return paths.stringFile;
  return paths.textFile;
}

CommandOutcome Reported(const ConversionOutcome& outcome, const ConversionPaths& paths) {
  CommandOutcome reported;
  if (outcome.Succeeded()) {
    AppendLines(reported.standardOutput, outcome.text);
  } else if (outcome.kind == OutcomeKind::Declined) {
    reported.exitStatus = kNotAllConverted;
    AppendLines(reported.standardError, paths.textFile + ": " + kListingKept);
  } else {
    reported.exitStatus = kNotAllConverted;
    AppendLines(reported.standardError, FileOfError(outcome.text, paths) + ": " + outcome.text);
  }
  return reported;
}

}  // namespace

CommandOutcome ExportCommand(const std::string& stringFile, const std::string& textListing, bool force) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  // A script can't be asked; --force is its answer given in advance.
  const auto mayReplace = [force](const std::string&) { return force; };
  return Reported(RunStringFileExport(paths, mayReplace), paths);
}

CommandOutcome ImportCommand(const std::string& textListing, const std::string& stringFile) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  return Reported(RunTextListingImport(paths), paths);
}

}  // namespace quillmend::cli
