// Finding voxpak and running it once on one wave file, without a shell and
// without a window: the file name reaches voxpak as one argument whatever
// characters it holds. What voxpak writes is kept for the report, not shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "wave_path.h"

namespace quillmend::cli {

// voxpak's file name on this system: "voxpak" or "voxpak.exe".
const char* VoxpakFileName();

// The folder (ending in its separator) of the voxpak to run: the current
// folder when voxpak is there, else this program's own folder. nullopt when
// neither holds it.
std::optional<std::string> FindVoxpakFolder();

// This program's own folder, ending in its separator.
std::string ProgramFolder();

// One prepared run of "voxpak -c <wave>".
struct VoxpakRun {
  std::string program;      // voxpak's path
  std::string wavePath;     // the wave file as voxpak is given it
  std::string commandLine;  // on Windows, the whole command line of the process
};

// nullopt when the system can't start a command line that long.
std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder, const WavePath& wave);

// The most of voxpak's messages that is kept for one run.
inline constexpr std::size_t kKeptVoxpakMessageBytes = 4096;

// Starts the run and waits for it to end, however long it takes. Gives what
// voxpak wrote on its output and error streams (its beginning, at most
// kKeptVoxpakMessageBytes), or nullopt when it could not be started.
std::optional<std::string> RunToEnd(const VoxpakRun& run);

}  // namespace quillmend::cli
