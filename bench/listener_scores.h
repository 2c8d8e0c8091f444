// The listener model's scores of the codecs over a corpus: every decoder
// output as it is and through the plain 8-bit conversion, each file scored
// in the bands asked for (narrowband at 8000 Hz, wideband at 16000 Hz, full
// band at 48000 Hz for the 22050 Hz outputs) against its input, at the
// input levels asked for, pooled and per voice.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "codec.h"
#include "corpus.h"
#include "listener_model.h"

namespace bench {

// The input levels in dB relative to the corpus's own: those scored by
// default, which the targets are set on, and the fuller, slower set that
// also shows the 8-bit stage between and below them.
inline constexpr std::array<double, 2> kListeningLevelsDb{0.0, -20.0};
inline constexpr std::array<double, 4> kAllListeningLevelsDb{0.0, -10.0, -20.0, -30.0};

// Mean opinion scores (MOS-LQO) over a set of files, with each file's own.
struct ListeningFigure {
  std::vector<double> file_scores;  // in corpus order; NaN where the model gave none
  double Mean() const;
};

// [level][band]: the levels in the order they were scored at, the band
// indexed by its ListeningBand.
using LevelBands = std::vector<std::array<ListeningFigure, kListeningBandCount>>;

struct ListeningRow {
  std::string label;
  RowRole role;
  std::array<bool, kListeningBandCount> heard{};  // the bands this row was scored in
  LevelBands all;                                 // pooled over the corpus
  std::map<std::string, LevelBands> by_voice;
};

// bands: as ParseListeningBands gives them. The full band is scored only for
// the 22050 Hz outputs; with it, the anchors (the input's own 8-bit rows)
// are scored too. levels_db: the input levels every file is coded at,
// each afresh. parallel: how many model programs run at once.
std::vector<ListeningRow> ScoreByListener(const std::vector<Codec>& codecs, const Corpus& corpus,
                                          const ListenerModel& model, std::span<const ListeningBand> bands,
                                          std::span<const double> levels_db, int parallel);

// bands and levels_db: as the rows were scored in. The targets are judged
// at the levels of kListeningLevelsDb alone.
void PrintListenerReport(const std::string& program, const std::vector<ListeningRow>& rows, const Corpus& corpus,
                         std::span<const ListeningBand> bands, std::span<const double> levels_db);

}  // namespace bench
