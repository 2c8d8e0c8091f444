// The entry point of a guarded window program: as a guarded program's,
// but without SSE2 the message is shown in a message box when no standard
// error stream was handed over, since a window program started from the
// desktop has none and would otherwise end without a word.
#include <windows.h>

#include "no_sse2_report.h"
#include "sse2_check.h"

extern "C" int WinMainCRTStartup(void);

extern "C" int Sse2GuardedWindowProgramEntry(void) {
  if (!sse2_guard::ProcessorSupportsSse2()) {
    if (!sse2_guard::WriteNoSse2ToErrorStream(nullptr)) {
      char path[MAX_PATH + 1];
      const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
      path[length < MAX_PATH ? length : MAX_PATH] = '\0';
      char message[MAX_PATH + 128];
      sse2_guard::NoSse2MessageFor(nullptr, message, sizeof message);
      MessageBoxA(nullptr, message, sse2_guard::FileNameOf(path), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
    ExitProcess(1);
  }
  return WinMainCRTStartup();
}
