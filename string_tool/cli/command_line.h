// Quillmend's command line taken apart:
//   quillmend export [--force] STRINGS.wch LISTING.txt
//   quillmend import LISTING.txt STRINGS.wch
//   quillmend compress WAVE...
//   quillmend --help | --version
// Options may stand anywhere after the command; "--" ends them, so that a
// file name may begin with "-".
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmend::cli {

enum class Action { Help, Version, Export, Import, Compress };

struct Command {
  Action action = Action::Help;
  std::vector<std::string> files;  // in command-line order
  bool force = false;              // export: replace a listing with other contents
};

// Why the command line can't be run; the text names the fault.
struct UsageError {
  std::string text;
};

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

// The four forms of the command line, which follow every usage error.
std::string_view SynopsisText();
// What --help prints: the forms, what each does and what comes out.
std::string UsageText();

// "quillmend <version>".
std::string VersionText();

}  // namespace quillmend::cli
