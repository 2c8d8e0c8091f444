#include "system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace quillmend {

#ifdef _WIN32

// The C library's file calls leave the system's own code in place when they
// fail; errno holds only a rough translation of it.
int LastSystemError() { return static_cast<int>(GetLastError()); }

std::string SystemErrorText(int code) {
  if (code == 0) {
    return "";
  }
  char text[512] = "";
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

int AccessDeniedError() { return ERROR_ACCESS_DENIED; }

// What the system itself answers when a folder is opened as a file.
int FolderGivenError() { return ERROR_ACCESS_DENIED; }

#else

int LastSystemError() { return errno; }

std::string SystemErrorText(int code) { return code == 0 ? "" : std::strerror(code); }

int AccessDeniedError() { return EACCES; }

int FolderGivenError() { return EISDIR; }

#endif

}  // namespace quillmend

namespace quillmend {

std::string ErrorMessage(const std::string& firstLine, const std::string& path, int code) {
  std::string text = firstLine;
  if (!path.empty()) text += "\r\n" + path;
  const std::string reason = SystemErrorText(code);
  if (!reason.empty()) text += "\r\n" + reason;
  return text;
}

}  // namespace quillmend
