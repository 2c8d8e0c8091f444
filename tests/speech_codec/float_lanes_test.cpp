// The lane helpers against the scalar operations they stand for, bit for
// bit, on every kind of float: NaN, infinities, signed zeros, subnormals.
// A helper that rounded, ordered or treated NaN differently would still
// pass on ordinary speech and part from another build only on rare input.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/float_lanes.h"

namespace speech_codec {
namespace {

const std::vector<float> kKinds = {-std::numeric_limits<float>::infinity(),
                                   -2.5f,
                                   -0.0f,
                                   0.0f,
                                   std::numeric_limits<float>::denorm_min(),
                                   1.0f,
                                   3.0e38f,
                                   std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN()};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(FloatLanes, MinAndMaxAreTheSelectsOfTheirComparisons) {
  for (float x : kKinds) {
    for (float y : kKinds) {
      const Float4 xs = Broadcast(x), ys = {y, x, y, x};
      const Float4 low = Min(xs, ys), high = Max(xs, ys);
      for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(Bits(low[lane]), Bits(xs[lane] < ys[lane] ? xs[lane] : ys[lane])) << x << " " << y;
        EXPECT_EQ(Bits(high[lane]), Bits(xs[lane] > ys[lane] ? xs[lane] : ys[lane])) << x << " " << y;
      }
    }
  }
}

TEST(FloatLanes, SquareRootIsEachLanesCorrectlyRoundedRoot) {
  for (std::size_t first = 0; first < kKinds.size(); ++first) {
    const Float4 lanes = {kKinds[first], kKinds[(first + 1) % kKinds.size()], 2.0f, 1.0e-40f};
    const Float4 roots = SquareRoot(lanes);
    for (int lane = 0; lane < 4; ++lane) {
      if (std::isnan(std::sqrt(lanes[lane]))) {
        EXPECT_TRUE(std::isnan(roots[lane])) << lanes[lane];
      } else {
        EXPECT_EQ(Bits(roots[lane]), Bits(std::sqrt(lanes[lane]))) << lanes[lane];
      }
    }
  }
}

TEST(FloatLanes, LaneBitsPutLaneLOfMaskKInBit4KPlusL) {
  Int4 masks[8] = {};
  for (int k = 0; k < 8; ++k) masks[k][k % 4] = -1;  // one lane set in each
  masks[7] = Int4{} - 1;                              // all four set in the last
  EXPECT_EQ(LaneBits(masks), 0xF4218421u);
  const Int4 single[1] = {Int4{0, -1, 0, -1}};
  EXPECT_EQ(LaneBits(single), 0b1010u);
  EXPECT_FALSE(AnyLane(Int4{}));
  for (int lane = 0; lane < 4; ++lane) {
    Int4 one = {};
    one[lane] = -1;
    EXPECT_TRUE(AnyLane(one)) << lane;
  }
}

}  // namespace
}  // namespace speech_codec
