/*
 * Cuts a path just after its last separator: "dir/a.wav" gives "dir/" and "a.wav". Joining the
 * halves gives the path back, save for a bare name starting with a dash.
 */
#include "wave_path.h"

namespace quillmend::cli {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kCurrentFolder = ".\\";
#else
constexpr std::string_view kSeparators = "/";
constexpr std::string_view kCurrentFolder = "./";
#endif

WavePath SplitWavePath(std::string_view path) {
  const std::size_t nameStart = path.find_last_of(kSeparators) + 1;  // 0 when no folder
  WavePath split{std::string(path.substr(0, nameStart)), std::string(path.substr(nameStart))};
  if (split.folder.empty() && split.name.starts_with('-')) split.folder = kCurrentFolder;
  return split;
}

}  // namespace quillmend::cli
