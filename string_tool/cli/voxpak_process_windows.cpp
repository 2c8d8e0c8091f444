#include <windows.h>

#include "voxpak_command_line.h"
#include "voxpak_process.h"

namespace quillmend::cli {
namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string CurrentFolder() {
  char folder[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return ".\\";
  std::string text(folder, length);
  if (text.back() != '\\') text += '\\';
  return text;
}


}  // namespace

const char* VoxpakFileName() { return "voxpak.exe"; }

std::string ProgramFolder() {
  char name[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
  if (length == 0 || length >= sizeof name) return CurrentFolder();
  const std::string path(name, length);
  return path.substr(0, path.find_last_of("\\/") + 1);
}

std::optional<std::string> FindVoxpakFolder() {
  for (const std::string& folder : {CurrentFolder(), ProgramFolder()}) {
    if (IsFile(folder + VoxpakFileName())) return folder;
  }
  return std::nullopt;
}

std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder, const WavePath& wave) {
  auto commandLine = VoxpakCommandLine(voxpakFolder, wave.folder, wave.name);
  if (!commandLine) return std::nullopt;
  return VoxpakRun{voxpakFolder + VoxpakFileName(), wave.Joined(), std::move(*commandLine)};
}

bool RunToEnd(const VoxpakRun& run) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = run.commandLine;
  // No handles are inherited and no window is made: voxpak's messages go nowhere.
  if (!CreateProcessA(run.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace quillmend::cli
