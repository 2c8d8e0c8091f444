// A listener model outside the bench: a program that the user names, which
// predicts the opinion score (MOS-LQO) a panel of listeners would give a
// degraded signal heard beside its reference. The bench calls it once per
// pair as
//   PROGRAM nb|wb REFERENCE.raw DEGRADED.raw
// with headerless 16-bit little-endian mono files, at 8000 Hz for nb
// (narrowband) and 16000 Hz for wb (wideband), and reads the score as the
// first number on its standard output.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bench {

enum class ListeningBand { kNarrow, kWide };

inline int RateOf(ListeningBand band) { return band == ListeningBand::kNarrow ? 8000 : 16000; }

struct ListeningPair {
  ListeningBand band;
  std::vector<double> reference;  // at RateOf(band), 16-bit scale
  std::vector<double> degraded;   // likewise
};

class ListenerModel {
 public:
  explicit ListenerModel(std::string program) : program_(std::move(program)) {}

  // One score per pair, in order: nullopt where the program printed no
  // number. Runs up to parallel programs at once.
  std::vector<std::optional<double>> Score(std::span<const ListeningPair> pairs, int parallel) const;

 private:
  std::optional<double> ScoreOne(const ListeningPair& pair, const std::filesystem::path& folder,
                                 std::size_t index) const;
  std::string program_;
};

}  // namespace bench
