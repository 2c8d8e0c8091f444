/*
 * Turns the argument list into a Command or a UsageError, and holds the texts that describe the
 * command line. The first argument is either a help or version flag or selects a row of a table.
 * The row's action decides which options are accepted, and its limits are checked against the
 * number of files once all arguments have been read. Parsing ends at the first fault, and nothing
 * here prints or opens a file.
 */
#include "command_line.h"

namespace quillmend::cli {
namespace {

struct CommandName {
  std::string_view name;
  Action action;
  std::size_t fewestFiles;
  std::size_t mostFiles;
};

// The largest size_t, so the upper limit in ParseCommandLine can't be exceeded. FileCountFault
// also takes it as the sign that the command wants wave files.
constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

constexpr CommandName kCommands[] = {
    {"export", Action::Export, 2, 2},
    {"import", Action::Import, 2, 2},
    {"compress", Action::Compress, 1, kAnyNumber},
};

// The result points into the constant table, so it stays valid; nullptr means that no row has
// exactly this name.
const CommandName* FindCommand(std::string_view name) {
  for (const CommandName& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

UsageError Fault(const std::string& text) { return {text}; }

constexpr std::string_view kEncodingOption = "--encoding=";

std::optional<Utf8Answer> EncodingNamed(std::string_view name) {
  if (name == "cp1252") return Utf8Answer::ConvertToWindows1252;
  if (name == "bytes") return Utf8Answer::KeepBytes;
  return std::nullopt;
}

// Expects a count already found to be outside the limits, so one that isn't too small must be too
// large. For export, one file gives "export needs two file names" and three give "export takes two
// file names, not 3". The word "two" is fixed text and doesn't follow the table.
std::string FileCountFault(const CommandName& command, std::size_t given) {
  const std::string name(command.name);
  if (given < command.fewestFiles) {
    return command.mostFiles == kAnyNumber ? name + " needs at least one wave file"
                                           : name + " needs two file names";
  }
  return name + " takes two file names, not " + std::to_string(given);
}

}  // namespace

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fault("no command given");
  const std::string& first = arguments.front();
  if (first == "--help" || first == "-h") {
    if (arguments.size() > 1) return Fault("--help takes nothing after it");
    return Command{Action::Help, {}};
  }
  if (first == "--version") {
    if (arguments.size() > 1) return Fault("--version takes nothing after it");
    return Command{Action::Version, {}};
  }
  const CommandName* command = FindCommand(first);
  if (command == nullptr) return Fault("unknown command " + first);

  Command parsed{command->action, {}};
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped. After it every argument is a file name, even another "--":
    // "compress -- -a.wav" gives the single file "-a.wav".
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--force" && parsed.action != Action::Compress) {
      parsed.force = true;
    } else if (!optionsEnded && argument.starts_with(kEncodingOption) && parsed.action == Action::Import) {
      const auto encoding = EncodingNamed(argument.substr(kEncodingOption.size()));
      if (!encoding) return Fault("--encoding takes cp1252 or bytes, not " + argument);
      parsed.encoding = encoding;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // Options of another command end up here too, because the branches above also test the
      // action: "compress --force" gives "unknown option --force for compress". A lone "-" is too
      // short for this branch and counts as a file name.
      return Fault("unknown option " + argument + " for " + std::string(command->name));
    } else {
      parsed.files.push_back(argument);
    }
  }
  if (parsed.files.size() < command->fewestFiles || parsed.files.size() > command->mostFiles) {
    return Fault(FileCountFault(*command, parsed.files.size()));
  }
  return parsed;
}

std::string_view SynopsisText() {
  return "usage: quillmend export [--force] STRINGS.wch LISTING.txt\n"
         "       quillmend import [--force] [--encoding=cp1252|bytes] LISTING.txt STRINGS.wch\n"
         "       quillmend compress WAVE...\n"
         "       quillmend --help | --version\n";
}

std::string UsageText() {
  return std::string(SynopsisText()) +
         "\n"
         "  export    writes the text listing of a string file and its index file\n"
         "            (the same path with the extension idx); a listing that\n"
         "            exists with other contents is replaced only with --force\n"
         "  import    builds a new string file and index file from a text listing;\n"
         "            a listing saved as UTF-8 needs --encoding: cp1252 converts it\n"
         "            to the Windows-1252 code page, bytes stores its bytes as they\n"
         "            are; one holding the replacement character needs --force\n"
         "  compress  runs voxpak -c once per wave file (voxpak from the current\n"
         "            folder, else the one beside quillmend); the clip files that\n"
         "            did not appear are listed in ParlConvErrors.txt in the\n"
         "            current folder\n"
         "\n"
         "The summary goes to standard output, errors to standard error. Exit\n"
         "status: 0 when everything was converted, 1 otherwise, 2 for a wrong\n"
         "command line.\n";
}

std::string VersionText() { return std::string("quillmend ") + QUILLMEND_VERSION + "\n"; }

}  // namespace quillmend::cli
