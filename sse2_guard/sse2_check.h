// Whether a processor has the SSE2 instructions, which the 32-bit Windows
// build of the codec, Voxpak and Quillmend computes with, and the message that says
// a program or library cannot run without them.
//
// Everything here runs before the check's answer is known, so on 32-bit
// x86 it is compiled without SSE instructions, and it uses no inline code
// of shared headers that another translation unit could provide compiled
// with them.
#pragma once

namespace sse2_guard {

// What CPUID leaf 1 answers in EDX, when the processor has CPUID and that
// leaf at all.
struct CpuidAnswer {
  bool leaf1_available = false;
  unsigned leaf1_edx = 0;
};

// SSE2 is bit 26 of CPUID leaf 1's EDX.
bool SupportsSse2(const CpuidAnswer& answer);

// The file name at the end of a module's path (the path itself when it
// has no folder).
const char* FileNameOf(const char* module_path);

// The message for the module at module_path (its file name is named):
// "voxpak.exe cannot run on this processor: it needs one with the SSE2
// instructions." without a line end, NUL-terminated in out. Returns the
// message's length, cut to fit capacity - 1 characters.
int NoSse2Message(const char* module_path, char* out, int capacity);

// This processor's answer (x86 only; the Windows build).
bool ProcessorSupportsSse2();

}  // namespace sse2_guard
