// This processor's own answer, from the CPUID instruction. __get_cpuid
// first finds whether the processor has CPUID at all (early 32-bit x86
// processors do not) and whether it has leaf 1.
#include <cpuid.h>

#include "sse2_check.h"

namespace sse2_guard {

bool ProcessorSupportsSse2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  CpuidAnswer answer;
  answer.leaf1_available = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0;
  answer.leaf1_edx = edx;
  return SupportsSse2(answer);
}

}  // namespace sse2_guard
