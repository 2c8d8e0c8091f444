// Band-limited resampling between two rates whose ratio is rational (here
// 8000, 16000, 22050 and 48000 Hz), by a Kaiser-windowed sinc evaluated at every
// output position. By default the filter passes 0 to 3800 Hz flat and is at
// least 90 dB down from 4000 Hz, so that moving narrowband speech between the
// rates costs the scores nothing measurable and noise above 4 kHz cannot fold
// back; wider bands serve the 16000 Hz signals of wideband scoring and the
// 48000 Hz signals of full-band scoring.
// The filter is centred on each output position: no delay is added.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace bench {

// What the filter passes flat and where its stopband (90 dB down) starts.
struct PassBand {
  double passband_edge_hz;
  double stopband_edge_hz;
};
inline constexpr PassBand kNarrowBand{3800.0, 4000.0};
inline constexpr PassBand kWideBand{7600.0, 8000.0};
// Nearly all of a 22050 Hz signal's band, for bringing it up to a higher
// rate: its images, which lie above 11025 Hz, are stopped.
inline constexpr PassBand kOutputBand{10500.0, 11025.0};

class Resampler {
 public:
  // Output sample n is the input's band-limited value at time
  // n / output_rate + shift_seconds (input sample k lies at k / input_rate).
  Resampler(int input_rate, int output_rate, double shift_seconds = 0.0, PassBand band = kNarrowBand);

  // Samples beyond either end of input count as 0.
  std::vector<double> Run(std::span<const double> input, std::size_t output_length) const;

  // Number of output samples that covers input_length input samples.
  std::size_t OutputLengthFor(std::size_t input_length) const;

 private:
  // One set of taps for each distinct fractional input position.
  struct Phase {
    long first_tap_offset;  // first input index, relative to the period's base
    std::vector<double> taps;
  };

  long input_step_ = 1;   // input samples per period of output_step_ outputs
  long output_step_ = 1;  // outputs per period
  std::vector<Phase> phases_;
};

}  // namespace bench
