#include "no_sse2_report.h"

#include "sse2_check.h"

namespace sse2_guard {

void ReportNoSse2(HMODULE module) {
  char path[MAX_PATH + 1];
  const DWORD path_length = GetModuleFileNameA(module, path, MAX_PATH);
  path[path_length < MAX_PATH ? path_length : MAX_PATH] = '\0';
  char message[MAX_PATH + 128];
  int length = NoSse2Message(path, message, sizeof message - 2);
  message[length++] = '\r';
  message[length++] = '\n';
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (error == nullptr || error == INVALID_HANDLE_VALUE || !WriteFile(error, message, length, &written, nullptr)) {
    message[length] = '\0';
    OutputDebugStringA(message);
  }
}

}  // namespace sse2_guard
