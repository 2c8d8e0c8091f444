/*
 * Names the module from its own path, builds the refusal line in a stack buffer and tries the
 * standard error stream first; a failed write counts as no stream, so the debugger gets the line
 * instead.
 */
#include "no_sse2_report.h"

#include "sse2_check.h"

namespace sse2_guard {
namespace {

// The module's message with a line end.
int NoSse2Line(HMODULE module, char* out, int capacity) {
  char path[kModulePathCapacity];
  ModulePath(module, path);
  // Two places are held back for CR LF, so even a cut message leaves its final NUL at out[capacity
  // - 1] at most.
  int length = NoSse2Message(path, out, capacity - 2);
  out[length++] = '\r';
  out[length++] = '\n';
  out[length] = '\0';
  return length;
}

}  // namespace

void ModulePath(HMODULE module, char (&path)[kModulePathCapacity]) {
  // Failure returns 0, which leaves an empty path; the message then says "This program".
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  path[length < MAX_PATH ? length : MAX_PATH] = '\0';
}

bool WriteNoSse2ToErrorStream(HMODULE module) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A window program started from the desktop is handed no stream.
  if (error == nullptr || error == INVALID_HANDLE_VALUE || GetFileType(error) == FILE_TYPE_UNKNOWN) return false;
  char line[kMessageCapacity];
  const int length = NoSse2Line(module, line, sizeof line);
  DWORD written = 0;
  return WriteFile(error, line, length, &written, nullptr) != 0;
}

void ReportNoSse2(HMODULE module) {
  if (WriteNoSse2ToErrorStream(module)) return;
  char line[kMessageCapacity];
  NoSse2Line(module, line, sizeof line);
  OutputDebugStringA(line);
}

}  // namespace sse2_guard
