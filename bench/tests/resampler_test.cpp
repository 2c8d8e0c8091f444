/*
 * Checks the resampler by feeding it sine tones and comparing the result with the same sine
 * computed directly at the new rate, or with the power that went in. Tones inside the passband
 * must come back almost unchanged, tones above it must vanish, and a shift must cancel a known
 * delay. Each comparison leaves out a margin at both ends, where the filter runs past the signal.
 */
#include "resampler.h"

#include <gtest/gtest.h>

#include <string>

#include "sample_rates.h"
#include "test_signals.h"

namespace bench {
namespace {

using testing_signals::ErrorDb;
using testing_signals::PowerDb;
using testing_signals::Sine;

// Far enough from both ends that the filter sees the whole signal.
constexpr std::size_t kMargin = 1000;

// One conversion and the tone sent through it; a case that names no band gets the narrow one.
struct Conversion {
  int from;
  int to;
  double frequency;
  PassBand band = kNarrowBand;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Conversion.
void PrintTo(const Conversion& c, std::ostream* out) {
  *out << c.from << " Hz to " << c.to << " Hz at " << c.frequency << " Hz";
}

class ResamplerPassband : public testing::TestWithParam<Conversion> {};

// A tone in the passband comes out as the same tone at the new rate.
TEST_P(ResamplerPassband, GivesTheSameToneAtTheNewRate) {
  const Conversion c = GetParam();
  const std::size_t length = 8000;
  const Resampler resampler(c.from, c.to, 0.0, c.band);
  const std::vector<double> input = Sine(c.from, c.frequency, 10000.0, length);
  const std::size_t out_length = resampler.OutputLengthFor(length);
  const std::vector<double> output = resampler.Run(input, out_length);
  const std::vector<double> expected = Sine(c.to, c.frequency, 10000.0, out_length);
  // The margin is the same stretch of time at the output rate: 1000 samples at 8000 Hz become 2756
  // at 22050 Hz. Multiplying first matters, since 8000 / 22050 is 0 in integers.
  const std::size_t margin = kMargin * static_cast<std::size_t>(c.to) / static_cast<std::size_t>(c.from);
  EXPECT_LT(ErrorDb(expected, output, margin, out_length - margin), -80.0);
}

INSTANTIATE_TEST_SUITE_P(Tones, ResamplerPassband,
                         testing::Values(Conversion{kSpeechRate, kOutputRate, 300.0},
                                         Conversion{kSpeechRate, kOutputRate, 3700.0},
                                         Conversion{kOutputRate, kSpeechRate, 1000.0},
                                         Conversion{kOutputRate, kSpeechRate, 3750.0},
                                         Conversion{kOutputRate, 16000, 7500.0, kWideBand}),
                         [](const testing::TestParamInfo<Conversion>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // frequency is cut to a whole number: From8000To22050At300Hz.
                           return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to) +
                                  "At" + std::to_string(static_cast<int>(info.param.frequency)) + "Hz";
                         });

TEST(Resampler, StopsWhatLiesAbove4kHzBeforeItFoldsBack) {
  const Resampler down(kOutputRate, kSpeechRate);
  // Unfiltered, 4500 Hz would fold to 3500 Hz, 7000 Hz to 1000 Hz and 11000 Hz to 3000 Hz.
  for (double frequency : {4000.0, 4500.0, 7000.0, 11000.0}) {
    const std::vector<double> input = Sine(kOutputRate, frequency, 10000.0, 44100);
    const std::vector<double> output = down.Run(input, 16000);
    // PowerDb averages per sample, so the two lengths, both two seconds, can be compared directly.
    EXPECT_LT(PowerDb(output, kMargin, 16000 - kMargin) - PowerDb(input, kMargin, 44100 - kMargin), -88.0)
        << frequency << " Hz";
  }
}

TEST(Resampler, WideBandStopsWhatLiesAbove8kHzBeforeItFoldsBack) {
  const Resampler down(kOutputRate, 16000, 0.0, kWideBand);
  // At 16000 Hz, 9000 Hz would fold to 7000 Hz and 11000 Hz to 5000 Hz.
  for (double frequency : {8000.0, 9000.0, 11000.0}) {
    const std::vector<double> input = Sine(kOutputRate, frequency, 10000.0, 44100);
    const std::vector<double> output = down.Run(input, 32000);
    EXPECT_LT(PowerDb(output, kMargin, 32000 - kMargin) - PowerDb(input, kMargin, 44100 - kMargin), -88.0)
        << frequency << " Hz";
  }
}

TEST(Resampler, UpsamplingLeavesNoImageOfTheBand) {
  // The image of a 3900 Hz tone at 8000 Hz would lie at 4100 Hz.
  const Resampler up(kSpeechRate, kOutputRate);
  const Resampler down(kOutputRate, kSpeechRate);
  const std::vector<double> input = Sine(kSpeechRate, 3700.0, 10000.0, 16000);
  const std::vector<double> at_output = up.Run(input, up.OutputLengthFor(16000));
  const std::vector<double> back = down.Run(at_output, 16000);
  EXPECT_LT(ErrorDb(input, back, kMargin, 16000 - kMargin), -80.0);
}

TEST(Resampler, ShiftReadsTheInputLater) {
  // Output n holds the input's value at n / rate + shift: a tone delayed by
  // 1.37 ms comes out in step with the undelayed one.
  const double delay = 0.00137;
  // The delay is about 30.2 input samples, so dropping whole samples could not undo it.
  const Resampler down(kOutputRate, kSpeechRate, delay);
  const std::vector<double> delayed = Sine(kOutputRate, 1500.0, 10000.0, 22050, delay);
  const std::vector<double> output = down.Run(delayed, 8000);
  const std::vector<double> expected = Sine(kSpeechRate, 1500.0, 10000.0, 8000);
  EXPECT_LT(ErrorDb(expected, output, kMargin, 8000 - kMargin), -80.0);
}

}  // namespace
}  // namespace bench
