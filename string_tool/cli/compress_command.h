// "quillmend compress WAVE...": one voxpak run per wave file, in order, then
// the same check, report file and summary as the batch button.
#pragma once

#include <string>
#include <vector>

#include "command_outcome.h"

namespace quillmend::cli {

CommandOutcome CompressCommand(const std::vector<std::string>& wavePaths);

}  // namespace quillmend::cli
