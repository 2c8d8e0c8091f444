// Tests of the encoder's codebook searches and the subframe filters they
// run on: the filters against their plain sums, bit for bit, and the fixed
// codebook search on targets whose answer is known or found by trying every
// entry; and of the noise shaping that the weighting filter gives.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "common/algebraic_codebook.h"
#include "encoder/encoder_core.h"
#include "encoder/fixed_codebook_search.h"
#include "encoder/pitch_search.h"
#include "synthesis_recorder.h"
#include "tables/codec_tables.h"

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

// The impulse response of a two-pole resonance (poles at pole_radius, at
// the angle whose cosine is given): the longer it rings, the more the
// pulses of a codebook entry overlap once filtered, and the harder the
// search.
Subframe ResonantResponse(float pole_radius, float pole_cosine) {
  Subframe h{};
  float previous = 0.0f, before = 0.0f;
  for (int n = 0; n < L; ++n) {
    const float y = (n == 0 ? 1.0f : 0.0f) + 2.0f * pole_radius * pole_cosine * previous -
                    pole_radius * pole_radius * before;
    before = previous;
    previous = y;
    h[n] = y;
  }
  return h;
}

// A codebook entry through h, by the plain sums (no pitch sharpening).
Subframe FilteredEntry(unsigned position_code, unsigned sign_code, const Subframe& h) {
  Subframe entry;
  BuildFixedVector(position_code, sign_code, L, 0.0f, entry.data());
  return ConvolveBySums(entry, h);
}

// The search's criterion for an entry, (x . Hc)^2 / |Hc|^2, in double from
// the entry itself; zero where the entry's gain would be negative.
double Criterion(const Subframe& target, unsigned position_code, unsigned sign_code, const Subframe& h) {
  const Subframe filtered = FilteredEntry(position_code, sign_code, h);
  double correlation = 0.0, energy = 0.0;
  for (int n = 0; n < L; ++n) {
    correlation += static_cast<double>(target[n]) * filtered[n];
    energy += static_cast<double>(filtered[n]) * filtered[n];
  }
  return correlation > 0.0 && energy > 0.0 ? correlation * correlation / energy : 0.0;
}

// The best criterion over all 8192 position codes and 16 signs, from the
// backward-filtered target and the correlations of h (half the signs: the
// criterion does not change when all four turn).
double BestOfAllEntries(const Subframe& target, const Subframe& h) {
  std::array<double, L> d{};
  std::array<std::array<double, L>, L> phi{};
  for (int i = 0; i < L; ++i) {
    for (int m = i; m < L; ++m) d[i] += static_cast<double>(target[m]) * h[m - i];
    for (int j = 0; j < L; ++j) {
      for (int m = 0; m < L - std::max(i, j); ++m) phi[i][j] += static_cast<double>(h[m]) * h[m + std::abs(i - j)];
    }
  }
  double best = 0.0;
  for (unsigned code = 0; code < (1u << kPulsePositionBits); ++code) {
    const std::array<int, kPulses> p = DecodePulsePositions(code);
    for (unsigned turned = 0; turned < 8; ++turned) {
      const double sign[kPulses] = {1.0, turned & 1u ? -1.0 : 1.0, turned & 2u ? -1.0 : 1.0, turned & 4u ? -1.0 : 1.0};
      double correlation = 0.0, energy = 0.0;
      for (int k = 0; k < kPulses; ++k) {
        correlation += sign[k] * d[p[k]];
        for (int j = 0; j < kPulses; ++j) energy += sign[k] * sign[j] * phi[p[k]][p[j]];
      }
      if (energy > 0.0) best = std::max(best, correlation * correlation / energy);
    }
  }
  return best;
}

// Noise targets through ringing responses: the depth-first search must come
// within a few percent of the best entry of all, on average (it reaches
// 0.954 of it; one position short on a track, or one half of the search
// left out, gives 0.952 or less), and what it returns must be the entry it
// scored (the criterion is computed here from the returned codes).
TEST(FixedCodebookSearch, ComesCloseToTheBestOfAllEntries) {
  constexpr float kCosines[] = {0.955f, 0.878f, 0.765f, 0.622f, 0.454f, 0.267f, 0.071f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-1000.0f, 1000.0f);
  constexpr int kTrials = 40;
  double ratio_sum = 0.0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const Subframe h = ResonantResponse(0.7f + 0.0625f * static_cast<float>(trial % 5), kCosines[trial % 7]);
    Subframe target;
    for (float& value : target) value = uniform(random);
    const FixedChoice choice = SearchFixedCodebook(target.data(), h.data());
    const double best = BestOfAllEntries(target, h);
    ASSERT_GT(best, 0.0);
    const double ratio = Criterion(target, choice.position_code, choice.sign_code, h) / best;
    EXPECT_LE(ratio, 1.0 + 1e-4) << "trial " << trial;
    ratio_sum += ratio;
  }
  EXPECT_GE(ratio_sum / kTrials, 0.953);
}

// Frames whose first half is low-pass noise and whose second half is
// high-pass noise: the coding noise of each subframe must follow that
// subframe's own spectrum, low in the first half and high in the second.
// The frame's one coded envelope, interpolated, follows the change late:
// weighted by it, or by the frame's analysis interpolated so, the halves'
// noise differs by about 7.7 dB; by the previous subframe's analysis, 8.8.
TEST(WeightingFilter, ShapesEachSubframesNoiseByItsOwnSpectrum) {
  std::mt19937 random(17);
  std::normal_distribution<float> noise(0.0f, 1500.0f);
  constexpr int kFrames = 80;
  std::vector<float> input(kFrames * kFrameSamples);
  float previous = 0.0f;
  for (std::size_t n = 0; n < input.size(); ++n) {
    const bool high = n % kFrameSamples >= kFrameSamples / 2;
    input[n] = previous = (high ? -0.95f : 0.95f) * previous + noise(random);
  }
  SynthesisRecorder recorder;
  EncoderCore encoder(TrainedTables(), &recorder);
  for (int f = 0; f < kFrames; ++f) {
    encoder.EncodeFrame(std::span<const float, kFrameSamples>(input.data() + f * kFrameSamples, kFrameSamples));
  }
  // The synthesis is compared with the input after the encoder's own high-pass.
  std::vector<float> reference = input;
  InputHighPass high_pass;
  high_pass.Process(reference);
  // Per subframe of the frame: the error's power above and below 2 kHz, by
  // its first differences and first sums.
  std::array<double, kSubframes> above{}, below{};
  for (int f = 4; f < kFrames; ++f) {
    for (int n = f * kFrameSamples + 1; n < (f + 1) * kFrameSamples; ++n) {
      const double e = reference[n] - recorder.samples[n], e_before = reference[n - 1] - recorder.samples[n - 1];
      const int s = (n % kFrameSamples) / kSubframeSamples;
      above[s] += (e - e_before) * (e - e_before);
      below[s] += (e + e_before) * (e + e_before);
    }
  }
  std::array<double, kSubframes> tilt_db;
  for (int s = 0; s < kSubframes; ++s) {
    tilt_db[s] = 10.0 * std::log10(above[s] / below[s]);
    if (s < kSubframes / 2) {
      EXPECT_LT(tilt_db[s], -2.0) << "subframe " << s;
    } else {
      EXPECT_GT(tilt_db[s], 2.0) << "subframe " << s;
    }
  }
  EXPECT_GT((tilt_db[2] + tilt_db[3] - tilt_db[0] - tilt_db[1]) / 2.0, 9.0);
}

}  // namespace
}  // namespace speech_codec
