// Quillmend's command line from its arguments (without the program name) to
// what it prints and its exit status.
#pragma once

#include <string>
#include <vector>

#include "command_outcome.h"

namespace quillmend::cli {

CommandOutcome RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace quillmend::cli
