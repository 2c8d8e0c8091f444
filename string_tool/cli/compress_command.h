// "quillmend compress [--convert] [--jobs N] [--timeout SECONDS] WAVE...": one voxpak run
// per wave file, several at once, then the same check, report file and
// summary as the batch button; each file without its clip is also named on
// the error stream with what voxpak said.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "command_outcome.h"

namespace quillmend::cli {

struct CompressOptions {
  std::size_t jobs = 1;         // runs at once
  unsigned timeoutSeconds = 0;  // per run; 0 for none
  bool convert = false;         // waves that Voxpak takes only converted get --convert
};

CommandOutcome CompressCommand(const std::vector<std::string>& wavePaths, const CompressOptions& options);

}  // namespace quillmend::cli
