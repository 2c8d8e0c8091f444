/*
 * Looks for voxpak.exe in the start folder, then beside this program, and gives back the first
 * folder that holds it.
 */
#include "voxpak_location.h"

#include <windows.h>

#include "program_state.h"

namespace {

constexpr char kVoxpakName[] = "voxpak.exe";

std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // A result equal to the buffer size means the path was cut off: 260 of 260 bytes doubles the
    // buffer and asks again.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The last backslash is kept, so that a file name can follow directly.
  return path.substr(0, path.find_last_of('\\') + 1);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::optional<std::string> FindVoxpakFolder(std::vector<std::string>& lookedAt) {
  lookedAt.clear();
  for (const std::string& folder : {startFolder, ProgramFolder()}) {
    if (folder.empty()) continue;
    const std::string path = folder + kVoxpakName;
    // Two folders that differ only in case are tried once.
    if (!lookedAt.empty() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), -1,
                                            lookedAt.front().c_str(), -1) == CSTR_EQUAL) {
      continue;
    }
    lookedAt.push_back(path);
    if (IsFile(path)) return folder;
  }
  return std::nullopt;
}
