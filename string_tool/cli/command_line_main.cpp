#include "command_line_main.h"

#include <cstdio>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "console_output.h"
#include "conversion_messages.h"
#include "memory_reserve.h"
#include "run_command_line.h"
#include "wildcards.h"
#include "windows_names.h"

namespace quillmend::cli {
namespace {

int SayOutOfMemory() {
  std::fputs(messages::kOutOfMemoryError, stderr);
  std::fputs("\n", stderr);
  return 1;
}

}  // namespace

int CommandLineMain(int argc, char** argv) {
  if (!memory_reserve::HoldMemoryReserve()) return SayOutOfMemory();
  // The conversions report their own lack of memory; this catches what is
  // left (the arguments, the batch's lists), so the program never ends
  // without a word.
  try {
    // Arrived with question marks, the name would be refused as a missing file.
    if (const auto lost = windows_names::ArgumentOutsideCodePage()) {
      return Deliver(NameRefused(*lost, windows_names::kOutsideCodePageReason));
    }
    const std::vector<std::string> arguments =
        windows_names::ExpandWildcards(std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argv + argc));
    return Deliver(RunCommandLine(arguments));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return SayOutOfMemory();
}

}  // namespace quillmend::cli
