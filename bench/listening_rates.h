// The bench's signals, 8000 Hz speech and 22050 Hz outputs, brought to the
// listener model's rate for each band: narrowband 8000 Hz (flat to
// 3800 Hz), wideband 16000 Hz (an output flat to 7600 Hz, so its noise above
// 4 kHz is heard) and full band 48000 Hz (an output flat to 10500 Hz: nearly
// all it holds, the 8-bit noise up to 11 kHz included). Speech stays within
// 4 kHz at every rate. No delay is added.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "listener_model.h"
#include "resampler.h"
#include "sample_rates.h"

namespace bench {

class ListeningRates {
 public:
  // signal: at rate, kSpeechRate or kOutputRate; length: the duration to
  // give, in samples at kSpeechRate. Returns length * RateOf(band) /
  // kSpeechRate samples; throws std::invalid_argument for another rate.
  std::vector<double> At(ListeningBand band, std::span<const double> signal, int rate, std::size_t length) const;

 private:
  Resampler speech_to_wide_{kSpeechRate, 16000};
  Resampler speech_to_full_{kSpeechRate, 48000};
  Resampler output_to_narrow_{kOutputRate, kSpeechRate};
  Resampler output_to_wide_{kOutputRate, 16000, 0.0, kWideBand};
  Resampler output_to_full_{kOutputRate, 48000, 0.0, kOutputBand};
};

}  // namespace bench
