#include "system_calls.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "call_faults.h"

namespace safe_output::system {

NameLimits Limits() { return {MAX_PATH - 1, 255}; }

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessMayBeRunning(unsigned long processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return !ended;
}

Creation CreateExclusive(const std::string& path, std::FILE*& stream) {
  stream = nullptr;
  // CREATE_NEW fails on any existing name, a link included. Without
  // FILE_SHARE_DELETE nobody else can remove the file while it is open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::kNameTaken
                                                                       : Creation::kFailed;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    DeleteFileA(path.c_str());
    return Creation::kFailed;
  }
  stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    _close(descriptor);
    DeleteFileA(path.c_str());
    return Creation::kFailed;
  }
  return Creation::kCreated;
}

bool FlushToDisk(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return file != INVALID_HANDLE_VALUE && FlushFileBuffers(file) != 0;
}

void CopyPermissions(std::FILE*, const std::string&) {}

bool MoveOver(const std::string& from, const std::string& to) {
  // While another process replaces or reads the same target, the system
  // refuses for a moment; a short wait and another try get through. On a
  // busy machine that moment can last a while: the tries span about two
  // seconds before the refusal is taken as final.
  constexpr int kTries = 200;
  if (!FileCallAllowed(FileCall::kRename, to)) return false;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    const DWORD error = GetLastError();
    if (attempt == kTries || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      return false;
    }
    Sleep(attempt < 10 ? 1 : 10);
  }
}

namespace {

// The full path of what a handle was opened on, as the system resolves it.
std::string FinalPathOf(HANDLE file) {
  char path[4 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// The file that `file` was opened on is the one named by `path` itself, not
// one that a link at that name leads to: Wine opens the file that a Unix
// symbolic link points to and would remove that file, not the link.
bool IsOpenUnderItsOwnName(HANDLE file, const std::string& path) {
  const std::string folder = std::string(FolderOf(path)) + ".";
  HANDLE folderHandle = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folderHandle == INVALID_HANDLE_VALUE) return false;
  std::string expected = FinalPathOf(folderHandle);
  CloseHandle(folderHandle);
  if (expected.empty()) return false;
  if (expected.back() != '\\') expected += '\\';
  expected += FileNameOf(path);
  const std::string actual = FinalPathOf(file);
  return !actual.empty() && lstrcmpiA(actual.c_str(), expected.c_str()) == 0;
}

}  // namespace

bool RemoveIfNotHeld(const std::string& path) {
  // Without sharing, the open is refused while a writer holds the file. A
  // link is opened as itself, and only a plain file under its own name is
  // removed: never a link, nor what a link leads to.
  if (!FileCallAllowed(FileCall::kRemove, path)) return false;
  HANDLE file = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool removed =
      GetFileInformationByHandle(file, &information) != 0 &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      IsOpenUnderItsOwnName(file, path) &&
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
  CloseHandle(file);
  return removed;
}

bool Remove(const std::string& path) { return RemoveIfNotHeld(path); }

std::intptr_t LockFolder(const std::string& folder) {
  // A folder cannot be locked, so a mutex named after its full path stands
  // for it; the path is hashed (FNV-1a) to fit a name without backslashes.
  char full[4 * MAX_PATH];
  const DWORD length = GetFullPathNameA((folder + ".").c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return -1;
  unsigned long long hash = 14695981039346656037ull;
  for (DWORD i = 0; i < length; ++i) {
    const char c = full[i] >= 'a' && full[i] <= 'z' ? static_cast<char>(full[i] - 'a' + 'A') : full[i];
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\safe-output-folder-%08lx%08lx",
                static_cast<unsigned long>(hash >> 32), static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return -1;
  // An abandoned mutex, of a holder that ended, is taken over.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(mutex);
}

void UnlockFolder(std::intptr_t held) {
  if (held == -1) return;
  const auto mutex = reinterpret_cast<HANDLE>(held);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> LinkedFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> linked;
  if (!IsOpenUnderItsOwnName(file, path)) {
    std::string final = FinalPathOf(file);
    // The final path comes in the long form, \\?\C:\... or \\?\UNC\server\...
    const std::string longForm = "\\\\?\\";
    const std::string longNetworkForm = longForm + "UNC\\";
    if (final.rfind(longNetworkForm, 0) == 0) {
      final = "\\\\" + final.substr(longNetworkForm.size());
    } else if (final.rfind(longForm, 0) == 0) {
      final = final.substr(longForm.size());
    }
    if (!final.empty()) linked = final;
  }
  CloseHandle(file);
  return linked;
}

bool IsLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Wine shows a Unix symbolic link as the file it leads to, with no
  // reparse point; only where the open file lies tells it apart.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || LinkedFile(path).has_value();
}

bool SameName(const std::string& first, const std::string& second) {
  char fullFirst[4 * MAX_PATH];
  char fullSecond[4 * MAX_PATH];
  const DWORD lengthFirst = GetFullPathNameA(first.c_str(), sizeof fullFirst, fullFirst, nullptr);
  const DWORD lengthSecond = GetFullPathNameA(second.c_str(), sizeof fullSecond, fullSecond, nullptr);
  if (lengthFirst == 0 || lengthFirst >= sizeof fullFirst || lengthSecond == 0 ||
      lengthSecond >= sizeof fullSecond) {
    return false;
  }
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fullFirst, -1, fullSecond, -1) == CSTR_EQUAL;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<Identity> IdentityOf(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return Identity{information.dwVolumeSerialNumber,
                  (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                      information.nFileIndexLow};
}

}  // namespace safe_output::system
