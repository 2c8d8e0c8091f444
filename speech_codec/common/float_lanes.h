// Four floats side by side, for the recursive filters that keep a queue of
// partial sums: arithmetic on them is lane by lane, each lane rounded as a
// float, so that a sum kept in a lane has the very bits it has kept alone.
#pragma once

namespace speech_codec {

using Float4 = float __attribute__((vector_size(16)));

// Lanes 1 to 3 of these, then lane 0 of next: a queue of sums moved on by
// one place. The first lane of next put in place of lane 0, then the lanes
// turned: two single shuffles.
inline Float4 MoveOn(Float4 these, Float4 next) {
  const Float4 swapped = __builtin_shufflevector(these, next, 4, 1, 2, 3);
  return __builtin_shufflevector(swapped, swapped, 1, 2, 3, 0);
}

}  // namespace speech_codec
