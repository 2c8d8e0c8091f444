// Four floats or two doubles side by side, for sums and recursions that do
// not depend on one another: arithmetic on them is lane by lane, each lane
// rounded as a float or double alone, so that a value kept in a lane has the
// very bits it has computed alone.
#pragma once

#include <xmmintrin.h>

namespace speech_codec {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));  // what comparing two Float4 gives: all bits set where it holds
using Double2 = double __attribute__((vector_size(16)));
using Mask2 = long long __attribute__((vector_size(16)));  // what comparing two Double2 gives

// Lane by lane: if_set where mask is set, otherwise otherwise.
inline Double2 Select(Mask2 mask, Double2 if_set, Double2 otherwise) {
  return (Double2)(((Mask2)if_set & mask) | ((Mask2)otherwise & ~mask));
}

// Two doubles from memory that need not be aligned.
inline Double2 LoadDouble2(const double* values) {
  Double2 pair;
  __builtin_memcpy(&pair, values, sizeof pair);
  return pair;
}

// from[0 .. 4) and to[0 .. 4), at any alignment: the heap of the 32-bit
// build aligns objects to 8 bytes only.
inline Float4 Load4(const float* from) {
  Float4 lanes;
  __builtin_memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
inline void Store4(float* to, Float4 lanes) { __builtin_memcpy(to, &lanes, sizeof lanes); }

inline Float4 Broadcast(float value) { return Float4{value, value, value, value}; }

// One bit per lane of a comparison's result, lane 0 in bit 0.
inline unsigned LaneBits(Int4 mask) { return static_cast<unsigned>(_mm_movemask_ps((__m128)mask)); }

// Whether any lane of a comparison's result is set.
inline bool AnyLane(Int4 mask) { return LaneBits(mask) != 0; }

// Lanes 1 to 3 of these, then lane 0 of next: a queue of sums moved on by
// one place. The first lane of next put in place of lane 0, then the lanes
// turned: two single shuffles.
inline Float4 MoveOn(Float4 these, Float4 next) {
  const Float4 swapped = __builtin_shufflevector(these, next, 4, 1, 2, 3);
  return __builtin_shufflevector(swapped, swapped, 1, 2, 3, 0);
}

}  // namespace speech_codec
