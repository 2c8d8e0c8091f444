/*
 * Turns the arguments, program name excluded, into a Command or into the text of the first fault
 * met; no file is opened here. The first argument picks a row of kCommands, whose action decides
 * which options the loop accepts and whose bounds the number of files must meet once the loop is
 * done. Option values are checked before they are stored, so a returned Command holds only values
 * within their limits. No state is kept between calls.
 */
#include "command_line.h"

#include <charconv>

#include "voxpak_runs.h"

namespace quillmend::cli {
namespace {

// One row per command that takes files; both bounds are inclusive.
struct CommandName {
  std::string_view name;
  Action action;
  std::size_t fewestFiles;
  std::size_t mostFiles;
};

// The largest size_t, so the "too many files" comparison can't come true; FileCountFault also uses
// it to choose its wording.
constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

constexpr CommandName kCommands[] = {
    {"export", Action::Export, 2, 2},
    {"import", Action::Import, 2, 2},
    {"compress", Action::Compress, 1, kAnyNumber},
};

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid after the call.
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

// A whole number from 1 to `largest`, all digits.
std::optional<unsigned> CountNamed(std::string_view text, unsigned largest) {
  unsigned number = 0;
  // from_chars takes no leading space or sign for an unsigned number and reports overflow as an
  // error. It stops quietly at the first non-digit, so "12x" gives 12 with end short of the text's
  // end, which the next check refuses.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > largest) {
    return std::nullopt;
  }
  return number;
}

// "--name=value" or "--name" followed by the value. nullopt when the
// argument is not this option; `fault` is set when its value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       std::string_view name, std::optional<UsageError>& fault) {
  const std::string& argument = arguments[i];
  if (!argument.starts_with(name)) return std::nullopt;
  const std::string_view rest = std::string_view(argument).substr(name.size());
  // "--jobs=" yields an empty value rather than a fault; CountNamed then refuses it.
  if (rest.starts_with('=')) return std::string(rest.substr(1));
  // A longer word such as "--jobsize" only shares the beginning, so it is left for the later
  // branches to refuse.
  if (!rest.empty()) return std::nullopt;
  if (i + 1 == arguments.size()) {
    fault = UsageError{std::string(name) + " needs a value"};
    return std::nullopt;
  }
  // Moving i makes the caller's loop skip the value. The next argument is taken whatever it looks
  // like: "--jobs --convert" gives the value "--convert", which is then refused as a number.
  return arguments[++i];
}

std::string FileCountFault(const CommandName& command, std::size_t given) {
  const std::string name(command.name);
  // Called only when the count is out of bounds, so a count that isn't too small is too large,
  // which can happen only to the commands that take two files.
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
  // Help and version are recognised only as the first argument; after a command, "-h" is an
  // unknown option.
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

  // Starts from the defaults in Command. A repeated option overwrites the earlier value, so
  // "--jobs 2 --jobs 4" leaves 4.
  Command parsed{command->action, {}};
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      // Only the first "--" is dropped; a second one is taken as a file name.
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--force" && parsed.action != Action::Compress) {
      parsed.force = true;
    } else if (!optionsEnded && argument.starts_with(kEncodingOption) && parsed.action == Action::Import) {
      const auto encoding = EncodingNamed(argument.substr(kEncodingOption.size()));
      if (!encoding) return Fault("--encoding takes cp1252 or bytes, not " + argument);
      parsed.encoding = encoding;
    } else if (!optionsEnded && parsed.action == Action::Compress && argument.starts_with("--")) {
      // Set by whichever OptionValue call finds its option without a value. That call returns
      // nullopt, so the chain goes on, and the fault must be looked at before the argument is
      // called unknown.
      std::optional<UsageError> fault;
      if (argument == "--convert") {
        parsed.convert = true;
      } else if (auto jobs = OptionValue(arguments, i, "--jobs", fault)) {
        const auto count = CountNamed(*jobs, runs::kMostRunsAtOnce);
        if (!count) {
          return Fault("--jobs takes a number from 1 to " + std::to_string(runs::kMostRunsAtOnce) +
                       ", not " + *jobs);
        }
        parsed.jobs = *count;
      } else if (auto seconds = OptionValue(arguments, i, "--timeout", fault)) {
        const auto count = CountNamed(*seconds, kLongestTimeoutSeconds);
        if (!count) {
          return Fault("--timeout takes whole seconds from 1 to " + std::to_string(kLongestTimeoutSeconds) +
                       ", not " + *seconds);
        }
        parsed.timeoutSeconds = *count;
      } else if (fault) {
        return *fault;
      } else {
        return Fault("unknown option " + argument + " for compress");
      }
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return Fault("unknown option " + argument + " for " + std::string(command->name));
    } else {
      // What arrives here is a file name: a word without a leading "-", a lone "-", or anything
      // after "--".
      parsed.files.push_back(argument);
    }
  }
  // Counted only after the loop, because options may stand between and after the file names.
  if (parsed.files.size() < command->fewestFiles || parsed.files.size() > command->mostFiles) {
    return Fault(FileCountFault(*command, parsed.files.size()));
  }
  return parsed;
}

std::string_view SynopsisText() {
  return "usage: quillmend export [--force] STRINGS.wch LISTING.txt\n"
         "       quillmend import [--force] [--encoding=cp1252|bytes] LISTING.txt STRINGS.wch\n"
         "       quillmend compress [--convert] [--jobs N] [--timeout SECONDS] WAVE...\n"
         "       quillmend --help | --version\n";
}

std::string UsageText() {
  // Begins with the synopsis, so the forms shown by --help and after a usage error can't drift
  // apart.
  return std::string(SynopsisText()) +
         "\n"
         "  export    writes the text listing of a string file and its index file\n"
         "            (the same path with the extension idx); a listing that\n"
         "            exists with other contents is replaced only with --force\n"
         "  import    builds a new string file and index file from a text listing;\n"
         "            a listing saved as UTF-8 or UTF-16 needs --encoding: cp1252\n"
         "            converts it to the Windows-1252 code page, bytes stores its\n"
         "            bytes as they are (UTF-8 only); one holding the replacement\n"
         "            character needs --force (and, saved as UTF-8, --encoding=bytes)\n"
         "  compress  runs voxpak -c once per wave file (voxpak from the current\n"
         "            folder, else the one beside quillmend), --jobs runs at once\n"
         "            (default: one per processor, or QUILLMEND_BATCH_PROCESSES);\n"
         "            --timeout stops a run that takes longer (default: none);\n"
         "            the clip files that did not appear are named on standard\n"
         "            error and listed in ParlConvErrors.txt in the current folder;\n"
         "            with --convert, waves in other PCM formats (any rate, channels\n"
         "            and sample size) are converted to 8000 Hz 16-bit mono while\n"
         "            compressing (voxpak -c --convert)\n"
         "\n"
         "The summary goes to standard output, errors to standard error. Exit\n"
         "status: 0 when everything was converted, 1 otherwise, 2 for a wrong\n"
         "command line.\n";
}

std::string VersionText() { return std::string("quillmend ") + QUILLMEND_VERSION + "\n"; }

}  // namespace quillmend::cli
