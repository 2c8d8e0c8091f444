// Says that a module cannot run without SSE2: on the standard error stream,
// or where the process has no such stream, to a debugger. Only the system's
// kernel is called, which is safe from a library's entry point.
#pragma once

#include <windows.h>

namespace sse2_guard {

// Room for the longest module path, NUL included.
inline constexpr int kModulePathCapacity = MAX_PATH + 1;
// Room for that path's message.
inline constexpr int kMessageCapacity = kModulePathCapacity + 128;

// The module's path (nullptr: the program), NUL-terminated, cut to fit.
void ModulePath(HMODULE module, char (&path)[kModulePathCapacity]);

// Writes the message and a line end to the standard error stream when the
// caller handed one over; returns whether it did.
bool WriteNoSse2ToErrorStream(HMODULE module);

// The message on the standard error stream, else to a debugger.
void ReportNoSse2(HMODULE module);

}  // namespace sse2_guard
