// A wave file named on the command line, as folder and name: the clip file is
// looked for in the folder under the expected clip name, and the report lists
// the name alone.
#pragma once

#include <string>
#include <string_view>

namespace quillmend::cli {

struct WavePath {
  std::string folder;  // empty, or ending in a separator
  std::string name;

  std::string Joined() const { return folder + name; }
};

// Splits at the last separator ("/", and on Windows "\" too). A bare name
// that begins with "-" is put in the current folder ("./" or ".\"), so that
// voxpak can't take it for an option.
WavePath SplitWavePath(std::string_view path);

}  // namespace quillmend::cli
