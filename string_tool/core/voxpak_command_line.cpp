/*
 * Builds the same call in two forms: one quoted command line with a length limit, and a list of
 * separate arguments.
 */
#include "voxpak_command_line.h"

namespace quillmend {

std::optional<std::string> VoxpakCommandLine(std::string_view voxpakFolder,
                                             std::string_view batchFolder, std::string_view name) {
  std::string line;
  // The fixed parts take 18 characters: four quotes, "voxpak.exe" and " -c ".
  line.reserve(voxpakFolder.size() + batchFolder.size() + name.size() + 20);
  line += '"';
  // The folder must bring its own trailing separator.
  line += voxpakFolder;
  line += "voxpak.exe";
  line += '"';
  line += " -c ";
  line += '"';
  line += batchFolder;
  line += name;
  line += '"';
  if (line.size() > kLongestCommandLine) {
    return std::nullopt;
  }
  return line;
}

std::vector<std::string> VoxpakArguments(std::string_view wavePath) {
  // An element of its own, the path needs no quotes.
  return {"-c", std::string(wavePath)};
}

}  // namespace quillmend
