/*
 * Finds voxpak.exe and runs it without a window, its output caught in a temporary file.
 * PrepareVoxpakRun builds the whole command line ahead of the start, so one that can't be built is
 * known before any process exists. RunToEnd then starts it, waits and reads the messages back.
 */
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
  // On success the length leaves out the closing null; a buffer that is too small gives the size
  // needed instead, hence the second test.
  if (length == 0 || length >= sizeof folder) return ".\\";
  std::string text(folder, length);
  if (text.back() != '\\') text += '\\';
  return text;
}


}  // namespace

const char* VoxpakFileName() { return "voxpak.exe"; }

std::string ProgramFolder() {
  // The buffer grows until the whole path fits: a program may sit deeper
  // than MAX_PATH allows.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return CurrentFolder();
    // A path that was cut off fills the buffer, so only a length below its size proves that it is
    // whole. A path of 300 characters fails with 260 bytes and fits after one doubling to 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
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

std::optional<std::string> RunToEnd(const VoxpakRun& run) {
  // A file, not a pipe: voxpak never waits for us to read. It goes with its
  // last handle.
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD folderLength = GetTempPathA(sizeof folder, folder);
  if (folderLength == 0 || folderLength >= sizeof folder || GetTempFileNameA(folder, "qvx", 0, path) == 0) {
    return std::nullopt;
  }
  // TRUE makes the handle inheritable; CreateProcessA must also be told to pass handles on, or
  // voxpak could not write to the file.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE messages = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                      CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (messages == INVALID_HANDLE_VALUE) {
    // GetTempFileNameA has already created the file, and without an open handle there is no delete
    // on close to remove it.
    DeleteFileA(path);
    return std::nullopt;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = messages;
  startup.hStdError = messages;
  PROCESS_INFORMATION process{};
  // CreateProcessA needs a command line it may write to, and run is const, so it gets a copy.
  std::string commandLine = run.commandLine;
  if (!CreateProcessA(run.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
    CloseHandle(messages);
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);

  std::string text(kKeptVoxpakMessageBytes, '\0');
  DWORD read = 0;
  // voxpak wrote through the inherited handle, which shares its file position with this one, so
  // reading has to go back to the start.
  SetFilePointer(messages, 0, nullptr, FILE_BEGIN);
  // A failed read gives empty text rather than nullopt, which would tell the caller that voxpak
  // had not started.
  if (!ReadFile(messages, text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) read = 0;
  text.resize(read);
  CloseHandle(messages);
  return text;
}

}  // namespace quillmend::cli
