// Quillmend's command line from its arguments (without the program name) to
// what it prints and its exit status.
#pragma once

#include <string>
#include <vector>

#include "command_outcome.h"

namespace quillmend::cli {

CommandOutcome RunCommandLine(const std::vector<std::string>& arguments);

// A name that can't be used as given, with the reason: exit status 1, nothing done.
CommandOutcome NameRefused(const std::string& name, const char* reason);

}  // namespace quillmend::cli
