// Bark-band loudness distortion, a perceptual-style measure of our own: each
// 20 ms frame (the spectra of power_spectra.h) is split into the 16 critical
// bands from 100 to 3700 Hz, each one Bark wide. The file is set to a
// listening level at which its active speech plays at 70 dB SPL; each
// band's level becomes specific loudness by Zwicker's power law above the
// threshold in quiet (Terhardt's approximation at the band's centre). A
// frame's distortion is the sum over the bands of the absolute difference in
// specific loudness between reference and degraded, in sone; the measure is
// its mean over all frames, pauses included, since noise in the pauses is
// heard too. 0 means no audible difference; lower is better.
#pragma once

#include "power_spectra.h"
#include "running_mean.h"

namespace bench {

inline constexpr double kListeningLevelDbSpl = 70.0;

// speech_power: the reference's active speech power (frames.h), which is
// played at kListeningLevelDbSpl; nothing is added when it is 0.
void AddLoudnessDistortion(const PowerSpectra& reference, const PowerSpectra& degraded, double speech_power,
                           RunningMean& mean);

}  // namespace bench
