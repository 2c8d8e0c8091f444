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
      char path[sse2_guard::kModulePathCapacity];
      sse2_guard::ModulePath(nullptr, path);
      char message[sse2_guard::kMessageCapacity];
      sse2_guard::NoSse2Message(path, message, sizeof message);
      MessageBoxA(nullptr, message, sse2_guard::FileNameOf(path), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
    ExitProcess(1);
  }
  return WinMainCRTStartup();
}
