// Four floats or two doubles side by side, for sums and recursions that do
// not depend on one another: arithmetic on them is lane by lane, each lane
// rounded as a float or double alone, so that a value kept in a lane has the
// very bits it has computed alone.
//
// The lanes are the compiler's own vector types, with nothing that belongs
// to one processor: every build (x86-64, 32-bit x86 with SSE2, AArch64)
// turns them into its own vector instructions and computes the same bits.
#pragma once

#include <cstddef>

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

// Lane by lane x < y ? x : y and x > y ? x : y: y wherever either is NaN.
inline Float4 Min(Float4 x, Float4 y) { return x < y ? x : y; }
inline Float4 Max(Float4 x, Float4 y) { return x > y ? x : y; }

// The correctly rounded square root of each lane.
inline Float4 SquareRoot(Float4 x) {
  return Float4{__builtin_sqrtf(x[0]), __builtin_sqrtf(x[1]), __builtin_sqrtf(x[2]), __builtin_sqrtf(x[3])};
}

// The four lanes ORed together: two halves folded, then two lanes.
inline int OrLanes(Int4 lanes) {
  const Int4 halves = lanes | __builtin_shufflevector(lanes, lanes, 2, 3, 0, 1);
  return halves[0] | halves[1];
}

// One bit per lane of up to eight comparisons' results, lane l of masks[k]
// in bit 4 k + l: each lane ANDed with its own bit, all gathered in one
// vector, then its lanes ORed together once.
template <std::size_t kCount>
unsigned LaneBits(const Int4 (&masks)[kCount]) {
  static_assert(kCount >= 1 && kCount <= 8);
  using Bits4 = unsigned __attribute__((vector_size(16)));
  constexpr Bits4 kLaneBit = {1, 2, 4, 8};
  Bits4 bits = reinterpret_cast<Bits4>(masks[0]) & kLaneBit;
  for (std::size_t k = 1; k < kCount; ++k) bits |= reinterpret_cast<Bits4>(masks[k]) & kLaneBit << (4 * k);
  return static_cast<unsigned>(OrLanes(reinterpret_cast<Int4>(bits)));
}

// Whether any lane of a comparison's result is set.
inline bool AnyLane(Int4 mask) { return OrLanes(mask) != 0; }

// Lanes 1 to 3 of these, then lane 0 of next: a queue of sums moved on by
// one place. The first lane of next put in place of lane 0, then the lanes
// turned: two single shuffles.
inline Float4 MoveOn(Float4 these, Float4 next) {
  const Float4 swapped = __builtin_shufflevector(these, next, 4, 1, 2, 3);
  return __builtin_shufflevector(swapped, swapped, 1, 2, 3, 0);
}

}  // namespace speech_codec
