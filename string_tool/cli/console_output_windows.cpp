#include <windows.h>

#include <string>

#include "console_output.h"

namespace quillmend::cli {
namespace {

bool Usable(HANDLE stream) {
  return stream != nullptr && stream != INVALID_HANDLE_VALUE && GetFileType(stream) != FILE_TYPE_UNKNOWN;
}

// A window program is given no console of its own. Its caller's console is
// borrowed for the streams that the caller did not hand over. Attaching fails
// when the process already shares a console (Wine gives a window program its
// parent's); the console is used either way.
void BorrowCallersConsole(HANDLE& output, HANDLE& error) {
  if (Usable(output) && Usable(error)) return;
  AttachConsole(ATTACH_PARENT_PROCESS);
  const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Usable(output)) output = console;
  if (!Usable(error)) error = console;
}

// Names in the text are UTF-8 (the program's code page), which a console
// shows only through its wide-character call: its own code page is the
// user's, whatever the program's. Text that is not UTF-8 (bytes of a string
// file in a message) goes out as it is.
bool WroteToConsole(HANDLE stream, const std::string& lines) {
  DWORD mode = 0;
  if (!GetConsoleMode(stream, &mode)) return false;
  const int size = static_cast<int>(lines.size());
  const int wideSize = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, lines.data(), size, nullptr, 0);
  if (wideSize <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, lines.data(), size, wide.data(), wideSize);
  DWORD written = 0;
  return WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

void WriteLines(HANDLE stream, const std::string& text) {
  if (!Usable(stream) || text.empty()) return;
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  if (WroteToConsole(stream, lines)) return;
  DWORD written = 0;
  WriteFile(stream, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
}

}  // namespace

int Deliver(const CommandOutcome& outcome) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  BorrowCallersConsole(output, error);
  WriteLines(output, outcome.standardOutput);
  WriteLines(error, outcome.standardError);
  return outcome.exitStatus;
}

}  // namespace quillmend::cli
