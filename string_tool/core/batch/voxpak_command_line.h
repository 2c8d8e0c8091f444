// What Voxpak is given to compress one wave file: the arguments of its
// process, and on Windows the one command line that carries them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmend {

// The longest command line a new process can be given, without its NUL.
inline constexpr std::size_t kLongestCommandLine = 32766;

// One argument of a command line, quoted so that the program's start-up code
// (CommandLineToArgvW's rules, which the C runtime follows too) reads it back
// as exactly this text: spaces stay inside, a '"' becomes \", and the
// backslashes in front of a '"' or of the closing quote are doubled. Any other
// backslash stays as it is, so plain paths come out as "<path>".
std::string QuotedArgument(std::string_view text);

// The options that Voxpak is given before the wave: "-c", then "--convert"
// for a wave that it is to convert to the codec's format while compressing.
std::vector<std::string> VoxpakOptions(bool convert);

// "<voxpakFolder>voxpak.exe" -c "<batchFolder><name>" (-c --convert when
// converting): the program quoted as a
// program name (up to the next '"', which no Windows path holds) and the wave
// file's path as QuotedArgument, so that each reaches Voxpak as one argument.
// Paths of any length are kept whole; nullopt when the line would be longer
// than a process can take, since a cut line would run Voxpak on another file
// or none.
std::optional<std::string> VoxpakCommandLine(std::string_view voxpakFolder,
                                             std::string_view batchFolder, std::string_view name,
                                             bool convert = false);

// The arguments after the program's name, as a system that passes a list
// hands them over: the options and the wave file's path, which stays one
// argument whatever it holds.
std::vector<std::string> VoxpakArguments(std::string_view wavePath, bool convert = false);

}  // namespace quillmend
