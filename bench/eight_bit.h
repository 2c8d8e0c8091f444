// Unsigned 8-bit samples at 22050 Hz: how our output stage's bytes and the
// plain conversion's bytes are read back on the 16-bit scale, and the plain
// conversion itself that the references are passed through for comparison:
// to 22050 Hz with the bench's resampler, rounded to the nearest 8-bit value
// with neither dither nor noise shaping, and back to 8000 Hz.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resampler.h"

namespace bench {

// A byte on the 16-bit scale: (byte - 128) * 256, so 128 is silence.
inline std::int16_t EightBitToSixteen(std::uint8_t byte) {
  return static_cast<std::int16_t>((static_cast<int>(byte) - 128) * 256);
}

// signal: 16-bit scale, any rate; each sample rounded to the nearest 8-bit
// value, clipped to 0..255, and read back on the 16-bit scale.
std::vector<double> RoundedToEightBit(std::span<const double> signal);

class PlainEightBit {
 public:
  PlainEightBit();

  // speech: 8000 Hz, 16-bit scale. Returns the 22050 Hz signal after plain
  // rounding, on the 16-bit scale.
  std::vector<double> Output(std::span<const double> speech) const;

  // output: what Output gave; returns it back at 8000 Hz, length samples.
  std::vector<double> BackToSpeechRate(std::span<const double> output, std::size_t length) const;

 private:
  Resampler up_;
  Resampler down_;
};

}  // namespace bench
