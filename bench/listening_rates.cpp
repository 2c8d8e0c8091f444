/*
 * Picks the conversion for one band and input rate. The resamplers are built once with the object
 * and reused by each call, with the output length always fixed by the caller's duration.
 */
#include "listening_rates.h"

#include <stdexcept>
#include <string>

namespace bench {

std::vector<double> ListeningRates::At(ListeningBand band, std::span<const double> signal, int rate,
                                       std::size_t length) const {
  // The rate ratio is divided first, as whole numbers: 80 samples at 8000 Hz become 80 * 6 = 480
  // in the full band.
  const std::size_t band_length = length * static_cast<std::size_t>(RateOf(band) / kSpeechRate);
  if (rate == kSpeechRate) {
    switch (band) {
      case ListeningBand::kNarrow: {
        // No rate change is needed here, so the copy is only cut or zero-padded to length.
        std::vector<double> narrow(signal.begin(), signal.end());
        narrow.resize(length);
        return narrow;
      }
      case ListeningBand::kWide: return speech_to_wide_.Run(signal, band_length);
      case ListeningBand::kFull: return speech_to_full_.Run(signal, band_length);
    }
  } else if (rate == kOutputRate) {
    switch (band) {
      case ListeningBand::kNarrow: return output_to_narrow_.Run(signal, band_length);
      case ListeningBand::kWide: return output_to_wide_.Run(signal, band_length);
      case ListeningBand::kFull: return output_to_full_.Run(signal, band_length);
    }
  }
  throw std::invalid_argument("no listening conversion from " + std::to_string(rate) + " Hz");
}

}  // namespace bench
