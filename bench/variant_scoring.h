// Scores one decoder's output over the corpus: finds the codec's delay,
// aligns every file, and makes the report's rows for the output as it is
// and, for 8000 Hz outputs, through the plain 8-bit conversion.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "codec.h"
#include "corpus.h"
#include "noise_to_mask.h"
#include "report_row.h"
#include "scoring.h"

namespace bench {

// The corpus's inputs as every variant's scoring needs them. Outputs are
// compared with the inputs passed through the same resampling filter (flat
// to 3800 Hz) that aligns them, so that a perfect codec scores perfectly.
struct CorpusReference {
  explicit CorpusReference(const Corpus& corpus);
  CorpusReference(const CorpusReference&) = delete;
  CorpusReference& operator=(const CorpusReference&) = delete;

  std::vector<std::string> voices;                  // each file's voice
  std::vector<std::vector<double>> speech;          // each input, band-limited, at 8000 Hz
  std::vector<ScoringReference> files;              // over speech
  std::vector<std::vector<double>> at_output_rate;  // each input at 22050 Hz, for the delay search
};

struct DecodedVariant {
  std::string codec;
  const DecoderVariant* decoder;
  std::vector<std::vector<std::int16_t>> outputs;  // per file, at the decoder's output rate
  std::optional<double> bit_rate_kbps;
  std::optional<double> encode_ms_per_second;
  std::optional<double> decode_ms_per_second;
};

// How much later the variant's output comes than its input, in seconds.
double FindDelaySeconds(const DecodedVariant& decoded, const CorpusReference& reference);

// The rows' scores, the noise-to-mask ratio among them, with the output
// aligned at delay_seconds.
std::vector<ReportRow> ScoreVariant(const DecodedVariant& decoded, const CorpusReference& reference,
                                    double delay_seconds);

// The noise-to-mask ratio of the variant's rows (labelled as in the report)
// over the full 22050 Hz band: a 22050 Hz output as it is, an 8000 Hz output
// brought up to 22050 Hz, and through the plain 8-bit conversion; per voice
// also the hiss of a 22050 Hz output.
// delay_seconds: the codec's delay, from FindDelaySeconds.
struct LabelledNoiseToMask {
  std::string label;
  NoiseToMask nmr;
  std::map<std::string, LevelNoise> by_voice;
};
std::vector<LabelledNoiseToMask> ScoreNoiseToMask(const DecodedVariant& decoded, const CorpusReference& reference,
                                                  double delay_seconds);

}  // namespace bench
