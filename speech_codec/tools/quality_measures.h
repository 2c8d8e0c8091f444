// Objective quality measures of decoded speech against the original, both
// at 8000 Hz and aligned: segmental SNR over 20 ms segments (segments below
// -50 dBFS in the original left out, each clamped to [-10, 35] dB) and log
// spectral distortion (RMS dB difference of 256-point power spectra over
// 0-4 kHz, speech segments only).
#pragma once

#include <cstdint>
#include <vector>

namespace speech_codec {

struct QualityScores {
  double segmental_snr_db = 0.0;
  double spectral_distortion_db = 0.0;
  int segments = 0;
};

// Sums over segments, so files can be pooled; call Finish() at the end.
class QualityAccumulator {
 public:
  void Add(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded, int delay);
  QualityScores Finish() const;

 private:
  double snr_sum_ = 0.0, sd_sum_ = 0.0;
  int snr_segments_ = 0, sd_segments_ = 0;
};

// 22050 Hz unsigned 8-bit samples back to 8000 Hz 16-bit (a long
// windowed-sinc interpolator, for measuring only).
std::vector<std::int16_t> ExpandedTo8k(const std::vector<std::uint8_t>& wide);

// The delay (in 8 kHz samples, within +-max_delay) at which decoded best
// matches original.
int BestAlignment(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded, int max_delay);

}  // namespace speech_codec
