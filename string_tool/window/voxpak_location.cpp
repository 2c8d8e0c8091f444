/*
 * Builds the full path of the program file in up to two folders, the start folder first, and
 * returns the first folder where that path is an existing file, recording each path it tries.
 */
#include "voxpak_location.h"

#include <windows.h>

#include "voxpak_process.h"
#include "program_state.h"

namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::optional<std::string> FindVoxpakFolder(std::vector<std::string>& lookedAt) {
  lookedAt.clear();
  for (const std::string& folder : {startFolder, quillmend::cli::ProgramFolder()}) {
    if (folder.empty()) continue;
    const std::string path = folder + quillmend::cli::VoxpakFileName();
    // Both folders can be the same one; comparing without regard to case keeps its path from being
    // tried and listed twice.
    if (!lookedAt.empty() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), -1,
                                            lookedAt.front().c_str(), -1) == CSTR_EQUAL) {
      continue;
    }
    lookedAt.push_back(path);
    if (IsFile(path)) return folder;
  }
  return std::nullopt;
}
