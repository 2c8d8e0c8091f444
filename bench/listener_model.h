// A listener model outside the bench: a program that the user names, which
// predicts the opinion score (MOS-LQO) a panel of listeners would give a
// degraded signal heard beside its reference. The bench calls it once per
// pair as
//   PROGRAM nb|wb|fb REFERENCE.raw DEGRADED.raw
// with headerless 16-bit little-endian mono files, at 8000 Hz for nb
// (narrowband), 16000 Hz for wb (wideband) and 48000 Hz for fb (full band),
// and reads the score as the first number on its standard output.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// In the order the bench reports them.
enum class ListeningBand { kNarrow, kWide, kFull };
inline constexpr std::size_t kListeningBandCount = 3;

int RateOf(ListeningBand band);

// The band's word on the model's command line: nb, wb or fb.
const char* NameOf(ListeningBand band);

// A comma-separated list of band words ("nb,wb,fb"), each band once, in
// the order of ListeningBand whatever the order given. nullopt for an
// unknown word, an empty item or an empty list.
std::optional<std::vector<ListeningBand>> ParseListeningBands(std::string_view list);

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

  // The same for count pairs that pair_at makes one at a time, each as its
  // program is about to run, so that only the pairs being scored are held
  // in memory. pair_at is called from several threads at once.
  std::vector<std::optional<double>> Score(std::size_t count, const std::function<ListeningPair(std::size_t)>& pair_at,
                                           int parallel) const;

 private:
  std::optional<double> ScoreOne(const ListeningPair& pair, const std::filesystem::path& folder,
                                 std::size_t index) const;
  std::string program_;
};

}  // namespace bench
