// The entry point of a guarded program: the C runtime's start, which runs
// the program's static constructors and main, comes only after the
// processor has been found to have SSE2. Without it the program says so
// and ends with status 1 before any of its own code has run.
#include <windows.h>

#include "no_sse2_report.h"
#include "sse2_check.h"

extern "C" int mainCRTStartup(void);

extern "C" int Sse2GuardedProgramEntry(void) {
  if (!sse2_guard::ProcessorSupportsSse2()) {
    sse2_guard::ReportNoSse2(nullptr);
    ExitProcess(1);
  }
  return mainCRTStartup();
}
