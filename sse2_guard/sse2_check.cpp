/*
 * Decides from a CPUID answer passed in and composes the refusal text in the caller's buffer,
 * cutting it where room ends.
 */
#include "sse2_check.h"

namespace sse2_guard {
namespace {

constexpr unsigned kSse2Bit = 1u << 26;

// Appends text to out at *length, keeping room for the NUL.
void Append(const char* text, char* out, int capacity, int* length) {
  for (; *text != '\0' && *length < capacity - 1; ++text) out[(*length)++] = *text;
}

}  // namespace

bool SupportsSse2(const CpuidAnswer& answer) { return answer.leaf1_available && (answer.leaf1_edx & kSse2Bit) != 0; }

const char* FileNameOf(const char* module_path) {
  const char* name = module_path;
  for (const char* c = module_path; *c != '\0'; ++c) {
    // For "C:\tools\voxpak.exe" the last hit is the second backslash; a path ending in a separator
    // yields an empty name.
    if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
  }
  return name;
}

int NoSse2Message(const char* module_path, char* out, int capacity) {
  // Without room for even the NUL, out stays untouched.
  if (capacity <= 0) return 0;
  const char* name = FileNameOf(module_path);
  int length = 0;
  Append(*name != '\0' ? name : "This program", out, capacity, &length);
  Append(" cannot run on this processor: it needs one with the SSE2 instructions.", out, capacity, &length);
  out[length] = '\0';
  return length;
}

}  // namespace sse2_guard
