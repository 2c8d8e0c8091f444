// The listener model's scores of the codecs over a corpus: every decoder
// output as it is and through the plain 8-bit conversion, each file scored
// in the bands asked for (narrowband at 8000 Hz, wideband at 16000 Hz, full
// band at 48000 Hz for the 22050 Hz outputs) against its input, at the
// input's own level and 20 dB lower, pooled and per voice.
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

inline constexpr std::array<double, 2> kListeningLevelsDb{0.0, -20.0};

// Mean opinion scores (MOS-LQO) over a set of files, with each file's own.
struct ListeningFigure {
  std::vector<double> file_scores;  // in corpus order; NaN where the model gave none
  double Mean() const;
};

// [level][band], the band indexed by its ListeningBand.
using LevelBands = std::array<std::array<ListeningFigure, kListeningBandCount>, kListeningLevelsDb.size()>;

struct ListeningRow {
  std::string label;
  RowRole role;
  std::array<bool, kListeningBandCount> heard{};  // the bands this row was scored in
  LevelBands all;                                 // pooled over the corpus
  std::map<std::string, LevelBands> by_voice;
};

// bands: as ParseListeningBands gives them. The full band is scored only for
// the 22050 Hz outputs; with it, the anchors (the input's own 8-bit rows)
// are scored too. parallel: how many model programs run at once.
std::vector<ListeningRow> ScoreByListener(const std::vector<Codec>& codecs, const Corpus& corpus,
                                          const ListenerModel& model, std::span<const ListeningBand> bands,
                                          int parallel);

void PrintListenerReport(const std::string& program, const std::vector<ListeningRow>& rows, const Corpus& corpus,
                         std::span<const ListeningBand> bands);

}  // namespace bench
