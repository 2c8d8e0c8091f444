/*
 * Tries the caller's folder before this program's own and stops at the first that holds a runnable
 * Voxpak.
 */
#include "voxpak_program.h"

namespace quillmend::runs {

std::optional<std::string> FindVoxpakFolder(const std::string& firstFolder,
                                            std::vector<std::string>& lookedAt) {
  lookedAt.clear();
  for (const std::string& folder : {firstFolder, ProgramFolder()}) {
    if (folder.empty()) continue;
    const std::string path = folder + VoxpakFileName();
    // The same path reached twice is tried and listed once.
    if (!lookedAt.empty() && SamePath(path, lookedAt.front())) continue;
    lookedAt.push_back(path);
    if (IsRunnableFile(path)) return folder;
  }
  return std::nullopt;
}

}  // namespace quillmend::runs
