#include "eight_bit.h"

#include <gtest/gtest.h>

#include "sample_rates.h"
#include "test_signals.h"

namespace bench {
namespace {

TEST(RoundedToEightBit, RoundsToTheNearestStepAndClips) {
  struct Case {
    double in;
    double out;
  };
  for (const Case c : {Case{0, 0}, Case{127, 0}, Case{128, 256}, Case{-128, 0}, Case{-129, -256},
                       Case{32767, 32512}, Case{-32768, -32768}, Case{40000, 32512}, Case{-40000, -32768}}) {
    const double in[] = {c.in};
    EXPECT_EQ(RoundedToEightBit(in).front(), c.out) << c.in;
  }
}

TEST(PlainEightBit, LeavesTheRoundingNoiseOfTheSpeechBand) {
  // Rounding to steps of 256 leaves white noise of 256^2 / 12 over 0 to
  // 11025 Hz; coming back to 8000 Hz keeps the part below 3900 Hz: a tone of
  // amplitude 16000 keeps an SNR of about 48.3 dB.
  const std::vector<double> tone = testing_signals::Sine(kSpeechRate, 1000.0, 16000.0, 16000);
  const PlainEightBit plain;
  const std::vector<double> back = plain.BackToSpeechRate(plain.Output(tone), tone.size());
  const double expected_db = -10.0 * std::log10(16000.0 * 16000.0 / 2.0 / (256.0 * 256.0 / 12.0 * 3900.0 / 11025.0));
  EXPECT_NEAR(testing_signals::ErrorDb(tone, back, 1000, 15000), expected_db, 1.0);
}

}  // namespace
}  // namespace bench
