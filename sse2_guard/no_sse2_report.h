// Says that a module cannot run without SSE2: on the standard error stream,
// or where the process has no such stream, to a debugger. Only the system's
// kernel is called, which is safe from a library's entry point.
#pragma once

#include <windows.h>

namespace sse2_guard {

// The message for the module (nullptr: the program), without a line end.
// Returns its length.
int NoSse2MessageFor(HMODULE module, char* out, int capacity);

// Writes the message and a line end to the standard error stream when the
// caller handed one over; returns whether it did.
bool WriteNoSse2ToErrorStream(HMODULE module);

// The message on the standard error stream, else to a debugger.
void ReportNoSse2(HMODULE module);

}  // namespace sse2_guard
