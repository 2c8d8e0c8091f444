/*
 * Scores an output against a reference prepared once per input file, feeding three running means.
 * The two measures taken frame by frame weigh a file by its number of active frames.
 */
#include "scoring.h"

#include "frames.h"
#include "loudness_distortion.h"
#include "segmental_snr.h"
#include "spectral_distortion.h"

namespace bench {

// speech only views the caller's samples, so they must outlive this object.
ScoringReference::ScoringReference(std::span<const double> input_speech)
    : speech(input_speech),
      spectra(SpeechSpectra(input_speech)),
      active_spectral_frames(ActiveFrames(input_speech, kSpectralFrames)),
      speech_power(ActiveSpeechPower(input_speech, kSnrFrames)) {}

void ScoreAccumulator::Add(const ScoringReference& reference, std::span<const double> degraded) {
  AddSegmentalSnr(reference.speech, degraded, segmental_snr_);
  // Transformed once here, because both spectral measures below read it.
  const PowerSpectra degraded_spectra = SpeechSpectra(degraded);
  AddLogSpectralDistortion(reference.spectra, degraded_spectra, reference.active_spectral_frames,
                           log_spectral_distortion_);
  AddLoudnessDistortion(reference.spectra, degraded_spectra, reference.speech_power, loudness_distortion_);
}

// A mean with nothing added is 0, so a distortion of 0 can also mean that no frame counted.
Scores ScoreAccumulator::Result() const {
  return Scores{.segmental_snr_db = segmental_snr_.Mean(),
                .log_spectral_distortion_db = log_spectral_distortion_.Mean(),
                .loudness_distortion_sone = loudness_distortion_.Mean()};
}

}  // namespace bench
