// The three quality scores of one row of the report, pooled over the corpus:
// segmental SNR, log-spectral distortion and Bark-band loudness distortion,
// each comparing an aligned 8000 Hz output with its input.
#pragma once

#include <span>
#include <vector>

#include "power_spectra.h"
#include "running_mean.h"

namespace bench {

// What every row's scoring of one file needs of its input, computed once.
struct ScoringReference {
  explicit ScoringReference(std::span<const double> input_speech);

  std::span<const double> speech;
  PowerSpectra spectra;
  std::vector<bool> active_spectral_frames;
  double speech_power;
};

struct Scores {
  double segmental_snr_db = 0.0;
  double log_spectral_distortion_db = 0.0;
  double loudness_distortion_sone = 0.0;
};

class ScoreAccumulator {
 public:
  // degraded: the file's output, aligned with reference.speech and as long.
  void Add(const ScoringReference& reference, std::span<const double> degraded);
  Scores Result() const;

 private:
  RunningMean segmental_snr_;
  RunningMean log_spectral_distortion_;
  RunningMean loudness_distortion_;
};

}  // namespace bench
