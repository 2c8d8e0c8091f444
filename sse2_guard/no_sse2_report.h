// Says, on the standard error stream, that a module cannot run without
// SSE2; where the process has no such stream, to a debugger. Only the
// system's kernel is called, which is safe from a library's entry point.
#pragma once

#include <windows.h>

namespace sse2_guard {

// module: the library's handle, or nullptr for the program.
void ReportNoSse2(HMODULE module);

}  // namespace sse2_guard
