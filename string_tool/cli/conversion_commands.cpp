#include "conversion_commands.h"

#include <string_view>

#include "conversion_runs.h"
#include "index_path.h"

namespace quillmend::cli {
namespace {

constexpr const char* kListingKept =
    "The Text file exists with other contents and was left as it was. Give --force to replace it.";

constexpr const char* kEncodingNeeded =
    "The Text file was saved as UTF-8. Give --encoding=cp1252 to convert it to the Windows-1252 "
    "code page, or --encoding=bytes to store its bytes as they are.";

constexpr const char* kUtf16EncodingNeeded =
    "The Text file was saved as UTF-16. Give --encoding=cp1252 to convert it to the Windows-1252 "
    "code page.";

constexpr const char* kStoredAsItIs =
    "The Text file is not UTF-8: its bytes were stored as they are, not converted.";

// A listing saved as UTF-8 can take the replacement character into the pair
// only as bytes: the Windows-1252 code page has no place for it.
std::string ReplacementCharacterFound(std::size_t lineNumber, ListingCharacters characters) {
  return "Line " + std::to_string(lineNumber) +
         " of the Text file holds the replacement character (EF BF BD), which an editor writes where "
         "it could not read a character: the text may be damaged. " +
         (characters == ListingCharacters::Utf8
              ? "Give --force --encoding=bytes to import it with its bytes as they are; the "
                "Windows-1252 code page has no place for the replacement character."
              : "Give --force to import it anyway.");
}

// The file that an error message names first, for an error that does not
// say which file it is about. The messages call the files by these names,
// and an error about a listing line names the Text file first. A message
// about no file is the program's own.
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

// A Declined outcome is a question that the options answered no; why is
// the caller's to say, and it is always about the listing.
CommandOutcome Reported(const ConversionOutcome& outcome, const ConversionPaths& paths,
                        const std::string& whyDeclined) {
  CommandOutcome reported;
  // What the run put right before it began comes first, whatever followed.
  if (!outcome.notice.empty()) AppendLines(reported.standardOutput, outcome.notice);
  if (outcome.Succeeded()) {
    AppendLines(reported.standardOutput, outcome.text);
  } else if (outcome.kind == OutcomeKind::Declined) {
    reported.exitStatus = kNotAllConverted;
    AppendLines(reported.standardError, paths.textFile + ": " + whyDeclined);
  } else {
    reported.exitStatus = kNotAllConverted;
    // Where the system gave a reason, the file and the reason follow on lines
    // of their own, as in the window's error box.
    const std::string following =
        outcome.systemError != 0 ? outcome.FullText().substr(outcome.text.size()) : std::string();
    const std::string& file = outcome.path.empty() ? FileOfError(outcome.text, paths) : outcome.path;
    AppendLines(reported.standardError, file + ": " + outcome.text + following);
  }
  return reported;
}

}  // namespace

CommandOutcome ExportCommand(const std::string& stringFile, const std::string& textListing, bool force) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  // A script can't be asked; --force is its answer given in advance.
  const auto mayReplace = [force](const std::string&) { return force; };
  return Reported(RunStringFileExport(paths, mayReplace), paths, kListingKept);
}

CommandOutcome ImportCommand(const std::string& textListing, const std::string& stringFile, bool force,
                             std::optional<Utf8Answer> encoding) {
  const std::string indexFile = DeriveIndexPath(stringFile);
  const ConversionPaths paths{stringFile, indexFile, textListing};
  std::string whyDeclined;
  ListingQuestions questions;
  questions.replacementCharacter = [&](std::size_t lineNumber, ListingCharacters characters) {
    if (!force) whyDeclined = ReplacementCharacterFound(lineNumber, characters);
    return force;
  };
  questions.utf8Listing = [&] {
    if (!encoding) whyDeclined = kEncodingNeeded;
    return encoding.value_or(Utf8Answer::Cancel);
  };
  questions.utf16Listing = [&] {
    if (!encoding) whyDeclined = kUtf16EncodingNeeded;
    return encoding.value_or(Utf8Answer::Cancel);
  };
  // Asked to convert a listing that holds no Unicode: the script learns that
  // its bytes went in unchanged.
  bool storedAsItIs = false;
  questions.eightBitCharacters = [&] { storedAsItIs = encoding == Utf8Answer::ConvertToWindows1252; };
  CommandOutcome reported = Reported(RunTextListingImport(paths, questions), paths, whyDeclined);
  if (storedAsItIs && reported.exitStatus == kAllConverted) AppendLines(reported.standardOutput, kStoredAsItIs);
  return reported;
}

}  // namespace quillmend::cli
