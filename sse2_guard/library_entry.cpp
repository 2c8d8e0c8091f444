// The entry point of a guarded library: the C runtime's entry, which runs
// the library's static constructors and DllMain, comes only after the
// processor has been found to have SSE2. Without it the library says so
// and refuses to load: LoadLibrary fails (ERROR_DLL_INIT_FAILED), and a
// program that imports it does not start.
#include <windows.h>

#include "no_sse2_report.h"
#include "sse2_check.h"

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

namespace {

// Set when the library refused to load; the detach that the system sends
// after a refusal must not reach a runtime that never started.
bool refused = false;

}  // namespace

extern "C" BOOL WINAPI Sse2GuardedLibraryEntry(HANDLE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH && !sse2_guard::ProcessorSupportsSse2()) {
    refused = true;
    sse2_guard::ReportNoSse2(static_cast<HMODULE>(module));
    return FALSE;
  }
  if (refused) return TRUE;
  return DllMainCRTStartup(module, reason, reserved);
}
