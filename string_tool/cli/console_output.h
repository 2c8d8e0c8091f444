// Hands a command's output to whoever started the program: its summary to
// the standard output, its errors to the standard error. On Windows the
// window program first finds those streams: the ones it was given, else the
// console of the program that started it.
#pragma once

#include "command_outcome.h"

namespace quillmend::cli {

// Writes the outcome's texts and returns its exit status.
int Deliver(const CommandOutcome& outcome);

}  // namespace quillmend::cli
