#include "common/pitch_lag.h"

#include <algorithm>

namespace speech_codec {
namespace {
constexpr int kFractionalCodes = kFractionalLagEndThirds - kMinLagThirds;  // 195
}

int DecodeAbsoluteLag(unsigned code) {
  code &= 0xff;
  if (code < kFractionalCodes) return kMinLagThirds + static_cast<int>(code);
  return 3 * (kFractionalLagEndThirds / 3 + static_cast<int>(code) - kFractionalCodes);
}

unsigned EncodeAbsoluteLag(int lag_thirds) {
  lag_thirds = std::clamp(lag_thirds, kMinLagThirds, kMaxLagThirds);
  if (lag_thirds < kFractionalLagEndThirds) return static_cast<unsigned>(lag_thirds - kMinLagThirds);
  const int whole = (lag_thirds + 1) / 3;
  return static_cast<unsigned>(kFractionalCodes + whole - kFractionalLagEndThirds / 3);
}

int RelativeLagBase(int previous_lag_thirds) {
  // Ten whole samples around the previous lag, in thirds: from 2/3 below
  // the lowest to 2/3 above the highest, kept inside the lag range.
  const int lowest = std::clamp(NearestWholeLag(previous_lag_thirds) - 5, kMinLagThirds / 3 + 1,
                                kMaxLagThirds / 3 - 10);
  return 3 * lowest - 2;
}

}  // namespace speech_codec
