// Tests of the encoder's codebook searches and the subframe filters they
// run on: the filters against their plain sums, bit for bit, and the fixed
// codebook search on targets whose answer is known.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "common/algebraic_codebook.h"
#include "encoder/fixed_codebook_search.h"
#include "encoder/pitch_search.h"

namespace speech_codec {
namespace {

constexpr int L = kSubframeSamples;
using Subframe = std::array<float, L>;

// The sums as written: every term over the whole subframe, a term past
// either end taken as zero, added in ascending order from zero.
Subframe BackwardFilterBySums(const Subframe& target, const Subframe& h) {
  Subframe backward;
  for (int n = 0; n < L; ++n) {
    float sum = 0.0f;
    for (int m = 0; m < L; ++m) sum += (n + m < L ? target[n + m] : 0.0f) * h[m];
    backward[n] = sum;
  }
  return backward;
}

Subframe ConvolveBySums(const Subframe& x, const Subframe& h) {
  Subframe y;
  for (int n = 0; n < L; ++n) {
    float sum = 0.0f;
    for (int k = 0; k < L; ++k) sum += x[k] * (n - k >= 0 ? h[n - k] : 0.0f);
    y[n] = sum;
  }
  return y;
}

// Equal bits, or NaN on both sides (which NaN depends on operand order).
void ExpectSameSums(const Subframe& expected, const Subframe& actual, int trial) {
  for (int n = 0; n < L; ++n) {
    if (std::isnan(expected[n]) && std::isnan(actual[n])) continue;
    EXPECT_EQ(std::memcmp(&expected[n], &actual[n], sizeof(float)), 0)
        << "trial " << trial << " n " << n << ": " << expected[n] << " vs " << actual[n];
  }
}

// Random subframes over many magnitudes, with zeros, signed zeros, and now
// and then an infinity or NaN, which must spread as the plain sums spread it.
TEST(SubframeFilters, GiveThePlainSumsBitForBit) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3e38f};
  for (int trial = 0; trial < 3000; ++trial) {
    Subframe first, second;
    const float scale = std::pow(10.0f, 12.0f * uniform(random));
    for (int n = 0; n < L; ++n) {
      first[n] = uniform(random) * scale;
      second[n] = uniform(random) * std::pow(0.9f, static_cast<float>(n));
    }
    if (trial % 3 == 1) first[random() % L] = specials[random() % 6];
    if (trial % 3 == 2) second[random() % L] = specials[random() % 6];
    Subframe actual;
    BackwardFilter(first.data(), second.data(), actual.data());
    ExpectSameSums(BackwardFilterBySums(first, second), actual, trial);
    ConvolveSubframe(first.data(), second.data(), actual.data());
    ExpectSameSums(ConvolveBySums(first, second), actual, trial);
  }
}

// With a unit impulse response the candidates do not interact, so the
// search must find four target pulses, one per track, with their signs;
// where every candidate scores the same, the first one in the search's
// order (index 0 on every track) must win.
TEST(FixedCodebookSearch, FindsIsolatedPulsesAndKeepsTheFirstOfEqualCandidates) {
  Subframe impulse{};
  impulse[0] = 1.0f;
  struct Case {
    std::array<int, kPulses> index;
    unsigned sign_code;
  };
  for (const Case& expected : {Case{{3, 5, 0, 12}, 0b1010u}, Case{{7, 0, 6, 1}, 0b0101u}, Case{{0, 0, 0, 15}, 0b1111u}}) {
    Subframe target{};
    for (int k = 0; k < kPulses; ++k) {
      const float magnitude = 1000.0f + 300.0f * static_cast<float>(k);
      target[PulsePosition(k, expected.index[k])] = (expected.sign_code >> k) & 1u ? magnitude : -magnitude;
    }
    const FixedChoice choice = SearchFixedCodebook(target.data(), impulse.data());
    EXPECT_EQ(choice.position_code, EncodePulsePositions(expected.index));
    EXPECT_EQ(choice.sign_code, expected.sign_code);
  }
  for (const float level : {0.0f, 1.0f, 250.0f}) {
    Subframe flat;
    flat.fill(level);
    const FixedChoice choice = SearchFixedCodebook(flat.data(), impulse.data());
    EXPECT_EQ(choice.position_code, 0u) << level;
    EXPECT_EQ(choice.sign_code, 0b1111u) << level;
  }
}

}  // namespace
}  // namespace speech_codec
