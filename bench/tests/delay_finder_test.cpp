/*
 * Checks the delay search on pairs whose delay is known: a reference and a later or earlier copy
 * of it go into a DelayFinder, and BestLag must return the shift in samples, positive when the
 * copy comes later. Every pair is added before the lag is read, since the result is pooled over
 * them.
 */
#include "delay_finder.h"

#include <gtest/gtest.h>

#include "resampler.h"
#include "sample_rates.h"
#include "test_signals.h"

namespace bench {
namespace {

using testing_signals::Noise;

// Shifts by whole samples into a buffer 200 longer than the signal and drops what falls outside:
// 4000 samples delayed by 799 lose their last 599, and a delay of -5 loses the first five.
std::vector<double> Delayed(const std::vector<double>& signal, long delay) {
  std::vector<double> out(signal.size() + 200, 0.0);
  for (std::size_t n = 0; n < signal.size(); ++n) {
    const long to = static_cast<long>(n) + delay;
    if (to >= 0 && to < static_cast<long>(out.size())) out[static_cast<std::size_t>(to)] = signal[n];
  }
  return out;
}

TEST(DelayFinder, FindsWholeSampleDelaysBothWays) {
  for (long delay : {0L, 37L, -5L, 799L}) {
    DelayFinder finder(-160, 800);
    const std::vector<double> reference = Noise(4000, 1000.0);
    finder.Add(reference, Delayed(reference, delay));
    EXPECT_NEAR(finder.BestLag(), static_cast<double>(delay), 0.01) << delay;
  }
}

TEST(DelayFinder, PoolsFilesSoThatOneQuietFileCannotMislead) {
  DelayFinder finder(-50, 50);
  const std::vector<double> loud = Noise(4000, 1000.0, 1);
  finder.Add(loud, Delayed(loud, 12));
  // A quiet file whose output happens to match at another lag.
  const std::vector<double> quiet = Noise(4000, 10.0, 2);
  // A hundredth of the amplitude is about a ten-thousandth of the power, so this file's lag of -30
  // must not move the pooled result.
  finder.Add(quiet, Delayed(quiet, -30));
  EXPECT_NEAR(finder.BestLag(), 12.0, 0.01);
}

TEST(DelayFinder, RefinesABandLimitedDelayToAFractionOfASample) {
  // Narrowband noise brought to 22050 Hz, and the same noise 3.4 samples later.
  const Resampler up(kSpeechRate, kOutputRate);
  const double delay_samples = 3.4;
  // A negative shift reads the input earlier, so the output comes later.
  const Resampler later(kSpeechRate, kOutputRate, -delay_samples / kOutputRate);
  const std::vector<double> speech = Noise(8000, 1000.0);
  const std::vector<double> reference = up.Run(speech, up.OutputLengthFor(speech.size()));
  const std::vector<double> output = later.Run(speech, up.OutputLengthFor(speech.size()));
  DelayFinder finder(-441, 2205);
  finder.Add(reference, output);
  EXPECT_NEAR(finder.BestLag(), delay_samples, 0.1);
}

}  // namespace
}  // namespace bench
