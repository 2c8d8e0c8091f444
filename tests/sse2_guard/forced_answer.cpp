// A processor answer that the tests choose: no SSE2 when the environment
// variable SSE2_GUARD_TEST_ANSWER is "no", SSE2 otherwise. It runs where
// the real answer does, before the C runtime, so it calls the kernel only.
#include <windows.h>

#include "sse2_check.h"

namespace sse2_guard {

bool ProcessorSupportsSse2() {
  char value[8];
  const DWORD length = GetEnvironmentVariableA("SSE2_GUARD_TEST_ANSWER", value, sizeof value);
  return !(length == 2 && value[0] == 'n' && value[1] == 'o');
}

}  // namespace sse2_guard
