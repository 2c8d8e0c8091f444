// Pitch lags in thirds of a sample and their codes: an 8-bit absolute code
// (subframes 0 and 2) and a 5-bit code relative to the subframe before
// (subframes 1 and 3). Every code decodes to a lag in range.
#pragma once

namespace speech_codec {

inline constexpr int kMinLagThirds = 3 * 20;
inline constexpr int kFractionalLagEndThirds = 3 * 85;  // whole samples from here on
inline constexpr int kMaxLagThirds = 3 * 145;
inline constexpr int kRelativeLagCodes = 32;

int DecodeAbsoluteLag(unsigned code);
// Nearest code; lag_thirds must lie in [kMinLagThirds, kMaxLagThirds].
unsigned EncodeAbsoluteLag(int lag_thirds);

// The smallest lag (in thirds) that a relative code can give after previous.
int RelativeLagBase(int previous_lag_thirds);
inline int DecodeRelativeLag(unsigned code, int previous_lag_thirds) {
  return RelativeLagBase(previous_lag_thirds) + static_cast<int>(code % kRelativeLagCodes);
}

// The whole-sample lag nearest to a lag in thirds.
inline int NearestWholeLag(int lag_thirds) { return (lag_thirds + 1) / 3; }

}  // namespace speech_codec
