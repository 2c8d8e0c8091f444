// The listener model's scores of the codecs over a corpus: every decoder
// output as it is and through the plain 8-bit conversion, each file scored
// narrowband (at 8000 Hz) and wideband (at 16000 Hz) against its input, at
// the input's own level and 20 dB lower, pooled and per voice.
#pragma once

#include <array>
#include <map>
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

struct ListeningRow {
  std::string label;
  RowRole role;
  // [level][band]: pooled over the corpus, and per voice.
  std::array<std::array<ListeningFigure, 2>, kListeningLevelsDb.size()> all;
  std::map<std::string, std::array<std::array<ListeningFigure, 2>, kListeningLevelsDb.size()>> by_voice;
};

// parallel: how many model programs run at once.
std::vector<ListeningRow> ScoreByListener(const std::vector<Codec>& codecs, const Corpus& corpus,
                                          const ListenerModel& model, int parallel);

void PrintListenerReport(const std::string& program, const std::vector<ListeningRow>& rows, const Corpus& corpus);

}  // namespace bench
