// Quillmend's command line taken apart:
//   quillmend export [--force] STRINGS.wch LISTING.txt
//   quillmend import [--force] [--encoding=cp1252|bytes] LISTING.txt STRINGS.wch
//   quillmend compress [--convert] [--jobs N] [--timeout SECONDS] WAVE...
//   quillmend --help | --version
// Options may stand anywhere after the command; "--" ends them, so that a
// file name may begin with "-". An option with a value takes it after "="
// or as the next argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "listing_questions.h"

namespace quillmend::cli {

enum class Action { Help, Version, Export, Import, Compress };

struct Command {
  Action action = Action::Help;
  std::vector<std::string> files;  // in command-line order
  // Yes where the dialog would ask: export over a listing with other
  // contents, import a listing that holds the replacement character.
  bool force = false;
  // import: how to take a listing saved as UTF-8 or UTF-16; unset, such a
  // listing is refused.
  std::optional<Utf8Answer> encoding;
  // compress: how many voxpak runs at once (unset: the batch button's
  // default), and after how many seconds a run is stopped (0: never).
  std::optional<std::size_t> jobs;
  unsigned timeoutSeconds = 0;
  // compress: waves that Voxpak takes only converted are given to it with --convert.
  bool convert = false;
};

// The largest --timeout: a day.
inline constexpr unsigned kLongestTimeoutSeconds = 86400;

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
