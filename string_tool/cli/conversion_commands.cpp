#include "conversion_commands.h"

#include <string_view>

#include "conversion_runs.h"
#include "index_path.h"

namespace quillmend::cli {
namespace {

constexpr const char* kListingKept =
    "The Text file exists with other contents and was left as it was. Give --force to replace it.";

// The file that an error message of the conversions is about: the one it
// names first. The messages call the files by these names, and an error about
// a listing line names the Text file first and carries the line number. A
// message about no file is the program's own.
std::string FileOfError(std::string_view text, const ConversionPaths& paths) {
  const struct {
    std::string_view name;
    const std::string& path;
  } files[] = {
      {"Text file", paths.textFile},
      {"wch index file", paths.indexFile},
      {"idx file", paths.indexFile},
      {"wch file", paths.stringFile},
      {"wch and idx files", paths.stringFile},
  };
  static const std::string program = "quillmend";
  const std::string* named = &program;
  std::size_t first = std::string_view::npos;
  for (const auto& file : files) {
    const std::size_t at = text.find(file.name);
    if (at < first) {
      first = at;
      named = &file.path;
    }
  }
  return *named;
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
