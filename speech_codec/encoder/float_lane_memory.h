// Moving four floats side by side between memory and a Float4, for the
// encoder's searches that run their sums in lanes.
#pragma once

#include <cstring>

#include "common/float_lanes.h"

namespace speech_codec {

// from[0 .. 4), at any alignment.
inline Float4 Load4(const float* from) {
  Float4 lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// to[0 .. 4), at any alignment.
inline void Store4(float* to, Float4 lanes) { std::memcpy(to, &lanes, sizeof lanes); }

inline Float4 Broadcast(float value) { return Float4{value, value, value, value}; }

}  // namespace speech_codec
