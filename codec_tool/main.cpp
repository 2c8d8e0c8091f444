// Voxpak: compresses 8 kHz 16-bit mono speech wave files into clip files
// (voxpak -c file.wav ...), or any PCM wave converted to that format
// (voxpak -c --convert file.wav ...), and expands clip files into wave files
// (voxpak [-e] file.lh ...). Messages go to the standard error stream;
// only --help and --version, as the first argument, print to the standard
// output. Started from the desktop it converts the files dropped on it by
// their contents and keeps its window open until Enter.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory_reserve.h"
#include "own_console.h"
#include "voxpak.h"
#include "wildcards.h"
#include "windows_names.h"

namespace {

constexpr const char* kUsage =
    "usage: voxpak [-c [--convert] | -e] FILE...\n"
    "  -c  compress 8000 Hz 16-bit mono wave files into clip files: NAME.wav -> NAME.lh\n"
    "  --convert  with -c: take any uncompressed PCM wave (1 to 192000 Hz, 1 to 8 channels,\n"
    "      8-bit, 16/24/32-bit integer or 32-bit float samples) and convert it to 8000 Hz\n"
    "      16-bit mono before compressing\n"
    "  -e  expand clip files into 22050 Hz 8-bit wave files: NAME.lh -> NAME.wav (the default)\n"
    "Outputs go beside their inputs. Messages go to the standard error stream; the exit\n"
    "status is 0 when every file was converted and 1 otherwise.\n";

int RunFromArguments(int argc, char** argv, Start start) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("voxpak " VOXPAK_VERSION "\n", stdout);
    return 0;
  }
  // Each file's conversion reports its own lack of memory; this catches what
  // is left, so that the program never ends without a word.
  if (!memory_reserve::HoldMemoryReserve()) {
    // Nothing can be allocated at all: name the first file from the
    // arguments themselves, as its conversion would have.
    const char* const* first = std::find_if(argv + 1, argv + argc, [](const char* a) { return a[0] != '-'; });
    if (first != argv + argc) {
      std::fprintf(stderr, "Not enough memory to convert %s\n", *first);
    } else {
      std::fputs("Not enough memory\n", stderr);
    }
    return 1;
  }
  if (const auto lost = windows_names::ArgumentOutsideCodePage()) {
    std::fprintf(stderr, "Can't use the name %s: %s\n", lost->c_str(), windows_names::kOutsideCodePageReason);
    return 1;
  }
  try {
    const std::vector<std::string> names =
        windows_names::ExpandWildcards(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    std::vector<const char*> arguments;
    for (const std::string& name : names) arguments.push_back(name.c_str());
    return RunVoxpak(arguments, stderr, start);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fputs("Not enough memory\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Started from the desktop, the console window would close with the
  // program, before its messages could be read.
  const bool ownConsole = RunsInItsOwnConsole();
  if (ownConsole) TitleTheConsole();
  const int status = RunFromArguments(argc, argv, ownConsole ? Start::kDesktop : Start::kCommandLine);
  if (ownConsole) WaitForEnter(stderr);
  return status;
}
