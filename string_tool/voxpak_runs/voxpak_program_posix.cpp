/*
 * Finds Voxpak's folder and file on Linux through the /proc link and file status calls, and
 * prepares a run as a program and its arguments.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "voxpak_command_line.h"
#include "voxpak_program.h"

namespace quillmend::runs {

const char* VoxpakFileName() { return "voxpak"; }
const char* CodecLibraryFileName() { return "libST80W.so"; }

std::string ProgramFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // For "/opt/tool/app" this gives "/opt/tool/"; an unreadable link falls back to the current
  // folder.
  return error ? std::string("./") : self.parent_path().string() + "/";
}

std::string CurrentFolder() { return "./"; }

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsRunnableFile(const std::string& path) { return IsFile(path) && access(path.c_str(), X_OK) == 0; }

bool SamePath(const std::string& a, const std::string& b) { return a == b; }

std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder,
                                          const std::string& waveFolder,
                                          const std::string& waveName, bool convert) {
  // The command line stays empty, because the run is started from the argument list; no length is
  // checked, so nullopt is never returned here.
  return VoxpakRun{voxpakFolder + VoxpakFileName(), VoxpakArguments(waveFolder + waveName, convert), {}};
}

}  // namespace quillmend::runs
