// The smallest of a run of scores without a branch per score: the searches
// that look for the first smallest among many find its value here and then
// the first entry that holds it, instead of a compare and branch per entry
// that the processor mispredicts.
#pragma once

namespace speech_codec {

// The smallest of values[0 .. kCount), from eight interleaved running
// minima. The values must not be NaN.
template <int kCount>
float Smallest(const float* values) {
  constexpr int kLanes = 8;
  static_assert(kCount % kLanes == 0);
  float smallest[kLanes];
  for (int j = 0; j < kLanes; ++j) smallest[j] = values[j];
  for (int index = kLanes; index < kCount; index += kLanes) {
    for (int j = 0; j < kLanes; ++j) smallest[j] = values[index + j] < smallest[j] ? values[index + j] : smallest[j];
  }
  float least = smallest[0];
  for (int j = 1; j < kLanes; ++j) least = smallest[j] < least ? smallest[j] : least;
  return least;
}

}  // namespace speech_codec
