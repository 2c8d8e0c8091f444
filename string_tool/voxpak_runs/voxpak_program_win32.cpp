/*
 * Answers through the Windows file calls where this program, Voxpak and its library are, and
 * prepares a run with the single command line that a Windows process is started with.
 */
#include <windows.h>

#include "voxpak_command_line.h"
#include "voxpak_program.h"

namespace quillmend::runs {

const char* VoxpakFileName() { return "voxpak.exe"; }
const char* CodecLibraryFileName() { return "ST80W.dll"; }

std::string CurrentFolder() {
  char folder[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  // When the buffer is too small, the call returns the size it needs, not a length written, so the
  // text can't be used.
  if (length == 0 || length >= sizeof folder) return ".\\";
  std::string text(folder, length);
  // A drive root such as "C:\" already ends in a backslash; other folders don't.
  if (text.back() != '\\') text += '\\';
  return text;
}

std::string ProgramFolder() {
  // The buffer grows until the whole path fits: a program may sit deeper
  // than MAX_PATH allows.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return CurrentFolder();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of("\\/") + 1);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The failure value has every bit set, so it is ruled out before the folder bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsRunnableFile(const std::string& path) { return IsFile(path); }

bool SamePath(const std::string& a, const std::string& b) {
  // A failed comparison returns 0, which counts as different paths.
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder,
                                          const std::string& waveFolder,
                                          const std::string& waveName, bool convert) {
  auto commandLine = VoxpakCommandLine(voxpakFolder, waveFolder, waveName, convert);
  // A command line that is too long is refused here, before a process is started.
  if (!commandLine) return std::nullopt;
  return VoxpakRun{voxpakFolder + VoxpakFileName(), VoxpakArguments(waveFolder + waveName, convert),
                   std::move(*commandLine)};
}

}  // namespace quillmend::runs
