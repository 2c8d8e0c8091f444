// The signals the listener model hears: every band at its own rate, as long
// as the signal, and the full band keeping what a 22050 Hz output holds up
// to 10.5 kHz without the images above 11025 Hz that bringing it up makes.
#include "listening_rates.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sample_rates.h"
#include "test_signals.h"

namespace bench {
namespace {

using testing_signals::ErrorDb;
using testing_signals::Sine;

struct Heard {
  ListeningBand band;
  int from;
  double frequency;
};

void PrintTo(const Heard& h, std::ostream* out) {
  *out << NameOf(h.band) << " from " << h.from << " Hz at " << h.frequency << " Hz";
}

class ListeningRatesTone : public testing::TestWithParam<Heard> {};

// A tone in the band comes out as the same tone at the band's rate; an image
// or a cut would add to the error.
TEST_P(ListeningRatesTone, ComesOutAsTheSameToneAtTheBandsRate) {
  const Heard h = GetParam();
  const std::size_t length = 8000;  // one second at 8000 Hz
  const std::size_t from_length = length * static_cast<std::size_t>(h.from) / kSpeechRate;
  const std::vector<double> input = Sine(h.from, h.frequency, 10000.0, from_length);
  const std::vector<double> output = ListeningRates().At(h.band, input, h.from, length);
  const int rate = RateOf(h.band);
  const std::size_t out_length = length * static_cast<std::size_t>(rate) / kSpeechRate;
  ASSERT_EQ(output.size(), out_length);
  const std::vector<double> expected = Sine(rate, h.frequency, 10000.0, out_length);
  const std::size_t margin = out_length / 8;  // far from both ends
  EXPECT_LT(ErrorDb(expected, output, margin, out_length - margin), -80.0);
}

INSTANTIATE_TEST_SUITE_P(Bands, ListeningRatesTone,
                         testing::Values(Heard{ListeningBand::kFull, kOutputRate, 300.0},
                                         // Above the wideband's reach; its image would lie at 11650 Hz.
                                         Heard{ListeningBand::kFull, kOutputRate, 10400.0},
                                         // Its image would lie at 4300 Hz.
                                         Heard{ListeningBand::kFull, kSpeechRate, 3700.0},
                                         Heard{ListeningBand::kWide, kOutputRate, 7500.0},
                                         Heard{ListeningBand::kNarrow, kOutputRate, 3700.0},
                                         Heard{ListeningBand::kNarrow, kSpeechRate, 1000.0}),
                         [](const testing::TestParamInfo<Heard>& info) {
                           return std::string(NameOf(info.param.band)) + "From" + std::to_string(info.param.from) +
                                  "At" + std::to_string(static_cast<int>(info.param.frequency)) + "Hz";
                         });

TEST(ListeningRates, RefusesARateItHasNoConversionFor) {
  const std::vector<double> input(16000, 0.0);
  EXPECT_THROW(ListeningRates().At(ListeningBand::kFull, input, 16000, 8000), std::invalid_argument);
}

}  // namespace
}  // namespace bench
