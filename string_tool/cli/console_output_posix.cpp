/*
 * Writes a finished outcome to the C streams, output before errors, and passes its exit status
 * through.
 */
#include <cstdio>

#include "console_output.h"

namespace quillmend::cli {

int Deliver(const CommandOutcome& outcome) {
  std::fwrite(outcome.standardOutput.data(), 1, outcome.standardOutput.size(), stdout);
  std::fwrite(outcome.standardError.data(), 1, outcome.standardError.size(), stderr);
  std::fflush(stdout);
  return outcome.exitStatus;
}

}  // namespace quillmend::cli
