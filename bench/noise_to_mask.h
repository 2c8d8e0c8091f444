// Noise-to-mask ratio over the full 22050 Hz band: how far the difference
// between an output and its reference rises above what the reference masks.
//
// Both signals are cut into 1024-sample Hann frames (46 ms) every 512
// samples and split into the 23 critical bands from 0 to 11025 Hz (Zwicker's
// band edges, one Bark apart). The playback level is fixed: a full-scale
// sine plays at kFullScaleSineDbSpl, so a quieter input is heard quieter
// while the 8-bit steps stay where they are.
//
// The noise of a band is what is left of the output after the reference is
// turned to the output's phase, group by group of four bins (86 Hz):
// |Y|^2 + |X|^2 - 2 |sum Y X*| over each group's bins. A delay, or an
// all-pass filter, whose phase changes little within a group costs nothing; a level error does, so each file's reference
// is first brought to the output's level (one gain per file, fitted on the
// magnitudes of the active frames below 4 kHz).
//
// The mask comes from the reference's band energies, spread over the bands
// by Schroeder's spreading function, lowered by Johnston's offset (14.5 + z dB
// for a tonal frame, 5.5 dB for a noise-like one, by the spectral flatness
// below 4 kHz) and never below the threshold in quiet (Terhardt's
// approximation at the band's centre). A frame's ratio is the mean over the
// bands of noise / mask; the figures are 10 log10 of its mean over the
// frames, so that 0 dB is noise at the edge of audibility on average and a
// few loud frames weigh as they are heard. Frames are told apart as speech
// or pause by the reference: a pause is more than 40 dB below the file's
// loudest frame, or silent.
#pragma once

#include <cstddef>
#include <span>

#include "running_mean.h"

namespace bench {

inline constexpr double kFullScaleSineDbSpl = 85.0;
// Bands below this edge hold narrowband speech; the ones above it are the
// band that only an 8-bit stage's noise (or imaging) can reach.
inline constexpr double kNarrowbandEdgeHz = 3700.0;

struct NoiseToMask {
  double speech_db = 0.0;          // speech frames, all bands
  double pause_db = 0.0;           // pause frames, all bands
  double speech_low_db = 0.0;      // speech frames, bands below kNarrowbandEdgeHz
  double speech_high_db = 0.0;     // speech frames, bands above it
};

class NoiseToMaskMeter {
 public:
  // reference, degraded: one file at 22050 Hz on the 16-bit scale, aligned;
  // the degraded signal may be longer (only the reference's length is scored).
  void Add(std::span<const double> reference, std::span<const double> degraded);
  NoiseToMask Result() const;

 private:
  RunningMean speech_;
  RunningMean pause_;
  RunningMean speech_low_;
  RunningMean speech_high_;
};

}  // namespace bench
