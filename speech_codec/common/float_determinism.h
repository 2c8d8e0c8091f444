// The codec promises the same bits from every build. That holds only when
// float and double operations round to their own precision, one operation
// at a time: no x87 extended precision (32-bit x86 must compute with SSE2)
// and no fused multiply-add (the codec's build turns contraction off). The
// first can be checked here; a build that would compute with more precision
// than the types hold does not compile.
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0,
              "the speech codec needs float and double arithmetic in their own precision (SSE2 on 32-bit x86)");
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "the speech codec needs SSE2 arithmetic on 32-bit x86 (-msse2 -mfpmath=sse), not x87"
#endif
#if defined(__FAST_MATH__)
#error "the speech codec must not be built with fast-math: it reorders and fuses operations"
#endif
