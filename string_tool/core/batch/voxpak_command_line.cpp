/*
 * Builds what starts Voxpak on one wave, either as one quoted command line or as a list of
 * arguments. Both take their options from VoxpakOptions, so they agree. Folders are joined to
 * names with nothing between, so they must end in a separator.
 */
#include "voxpak_command_line.h"

namespace quillmend {

std::string QuotedArgument(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      // Held back until the next character shows how many to write: before a quote, one backslash
      // becomes three.
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a '"'.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a trailing run is doubled.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::vector<std::string> VoxpakOptions(bool convert) {
  if (convert) return {"-c", "--convert"};
  return {"-c"};
}

std::optional<std::string> VoxpakCommandLine(std::string_view voxpakFolder,
                                             std::string_view batchFolder, std::string_view name,
                                             bool convert) {
  std::string line;
  line.reserve(voxpakFolder.size() + batchFolder.size() + name.size() + 32);
  line += '"';
  line += voxpakFolder;
  line += "voxpak.exe";
  line += '"';
  for (const std::string& option : VoxpakOptions(convert)) {
    line += ' ';
    line += option;
  }
  line += ' ';
  std::string wave;
  wave.reserve(batchFolder.size() + name.size());
  wave.append(batchFolder).append(name);
  line += QuotedArgument(wave);
  // Measured on the finished line, because quoting can lengthen the path.
  if (line.size() > kLongestCommandLine) {
    return std::nullopt;
  }
  return line;
}

std::vector<std::string> VoxpakArguments(std::string_view wavePath, bool convert) {
  std::vector<std::string> arguments = VoxpakOptions(convert);
  arguments.emplace_back(wavePath);
  return arguments;
}

}  // namespace quillmend
