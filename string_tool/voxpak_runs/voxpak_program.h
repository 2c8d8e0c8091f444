// Where Voxpak and its codec library are, and what one run of it is given:
// the program, its arguments and, on Windows, its command line. The same
// rules for the batch button and the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillmend::runs {

// "voxpak" or "voxpak.exe".
const char* VoxpakFileName();
// The library that Voxpak loads from its own folder: "libST80W.so" or "ST80W.dll".
const char* CodecLibraryFileName();

// This program's own folder and the current folder, each ending in its separator.
std::string ProgramFolder();
std::string CurrentFolder();

// A file that is there and not a folder (natively, one that may be run).
bool IsRunnableFile(const std::string& path);
bool IsFile(const std::string& path);

// The same path by the system's rules for names (on Windows, without regard to case).
bool SamePath(const std::string& a, const std::string& b);

// The folder holding Voxpak: `firstFolder` when it holds it, else this
// program's own folder (a shortcut may start the program elsewhere). nullopt
// when neither does; `lookedAt` gets the paths tried, in order.
std::optional<std::string> FindVoxpakFolder(const std::string& firstFolder,
                                            std::vector<std::string>& lookedAt);

// One prepared run of Voxpak on one wave file.
struct VoxpakRun {
  std::string program;                 // Voxpak's path
  std::vector<std::string> arguments;  // after the program's name
  std::string commandLine;             // on Windows, the whole command line of the process
};

// nullopt when the system can't start a command line that long. With
// convert, Voxpak is asked to convert the wave to the codec's format.
std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder,
                                          const std::string& waveFolder,
                                          const std::string& waveName, bool convert = false);

}  // namespace quillmend::runs
