/*
 * Rounds to 8-bit levels while staying on the 16-bit scale; PlainEightBit resamples before that
 * step and back again after it.
 */
#include "eight_bit.h"

#include <algorithm>
#include <cmath>

#include "sample_rates.h"

namespace bench {

std::vector<double> RoundedToEightBit(std::span<const double> signal) {
  std::vector<double> rounded(signal.size());
  for (std::size_t n = 0; n < signal.size(); ++n) {
    // Halves round upwards. 200 becomes level 129 and reads back as 256; 32767 would reach 256, is
    // clipped to 255 and reads back as 32512.
    const double level = std::clamp(std::floor(signal[n] / 256.0 + 0.5) + 128.0, 0.0, 255.0);
    rounded[n] = EightBitToSixteen(static_cast<std::uint8_t>(level));
  }
  return rounded;
}

PlainEightBit::PlainEightBit() : up_(kSpeechRate, kOutputRate), down_(kOutputRate, kSpeechRate) {}

std::vector<double> PlainEightBit::Output(std::span<const double> speech) const {
  return RoundedToEightBit(up_.Run(speech, up_.OutputLengthFor(speech.size())));
}

std::vector<double> PlainEightBit::BackToSpeechRate(std::span<const double> output, std::size_t length) const {
  return down_.Run(output, length);
}

}  // namespace bench
