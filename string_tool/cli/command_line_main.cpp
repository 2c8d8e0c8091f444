/*
 * Runs the arguments after the program name and returns the exit status; an argc of 0 gives none.
 */
#include "command_line_main.h"

#include <string>
#include <vector>

#include "console_output.h"
#include "run_command_line.h"

namespace quillmend::cli {

int CommandLineMain(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Deliver(RunCommandLine(arguments));
}

}  // namespace quillmend::cli
