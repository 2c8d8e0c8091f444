// Small operations on four floats side by side for the encoder's searches
// that run their sums in lanes: moving them between memory and a Float4,
// and reading the masks that lane comparisons give.
#pragma once

#include <cstring>

#include "common/float_lanes.h"

namespace speech_codec {

// A lane comparison's result: all bits set where it holds.
using Int4 = int __attribute__((vector_size(16)));

// from[0 .. 4), at any alignment.
inline Float4 Load4(const float* from) {
  Float4 lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// to[0 .. 4), at any alignment.
inline void Store4(float* to, Float4 lanes) { std::memcpy(to, &lanes, sizeof lanes); }

inline Float4 Broadcast(float value) { return Float4{value, value, value, value}; }

// Whether any lane of a comparison's result is set: the two halves folded.
inline bool AnyLane(Int4 mask) {
  using Halves = long long __attribute__((vector_size(16)));
  const Halves halves = reinterpret_cast<Halves>(mask);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace speech_codec
