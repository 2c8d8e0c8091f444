/*
 * Scores pairs of signals by running an external program on each and reading a number from its
 * output. Score starts worker threads that draw pair indices from a shared counter; for each index
 * ScoreOne writes two raw files, runs the command through the shell and deletes the files again.
 * The temporary folder is shared by all workers and removed once they have been joined. Band words
 * are parsed and printed through NameOf, so both directions agree.
 */
#include "listener_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

void WriteRaw(const std::filesystem::path& path, std::span<const double> signal) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * signal.size());
  for (double value : signal) {
    // Clamped while still a long, so 40000 becomes 32767 instead of wrapping to a negative sample.
    const auto sample = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
    // The unsigned copy makes the shift below well defined for negative samples: -2 is 0xfffe and
    // is written as fe ff.
    const auto word = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<std::uint8_t>(word & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Single quotes for the shell, each quote inside written as '\''.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s', which the shell reads back as one word.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}


}  // namespace

int RateOf(ListeningBand band) {
  switch (band) {
    case ListeningBand::kNarrow: return 8000;
    case ListeningBand::kWide: return 16000;
    case ListeningBand::kFull: return 48000;
  }
  return 0;
}

const char* NameOf(ListeningBand band) {
  switch (band) {
    case ListeningBand::kNarrow: return "nb";
    case ListeningBand::kWide: return "wb";
    case ListeningBand::kFull: return "fb";
  }
  return "";
}

std::optional<std::vector<ListeningBand>> ParseListeningBands(std::string_view list) {
  constexpr ListeningBand kAll[] = {ListeningBand::kNarrow, ListeningBand::kWide, ListeningBand::kFull};
  // Flags indexed by the enumerator merge repeats and restore the order: "fb,nb,fb" gives nb, fb.
  bool wanted[kListeningBandCount] = {};
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    // A trailing comma, as in "nb,", leaves an empty last word, which matches no band name and
    // fails the whole list.
    const std::string_view word = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    const auto* band = std::find_if(std::begin(kAll), std::end(kAll), [&](ListeningBand b) { return word == NameOf(b); });
    if (band == std::end(kAll)) return std::nullopt;
    wanted[static_cast<std::size_t>(*band)] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::vector<ListeningBand> bands;
  for (ListeningBand band : kAll) {
    if (wanted[static_cast<std::size_t>(band)]) bands.push_back(band);
  }
  return bands;
}

std::optional<double> ListenerModel::ScoreOne(const ListeningPair& pair, const std::filesystem::path& folder,
                                              std::size_t index) const {
  // The index keeps the file names of different workers apart within the shared folder.
  const std::filesystem::path reference = folder / (std::to_string(index) + "_ref.raw");
  const std::filesystem::path degraded = folder / (std::to_string(index) + "_deg.raw");
  WriteRaw(reference, pair.reference);
  WriteRaw(degraded, pair.degraded);
  const std::string command = Quoted(program_) + " " + NameOf(pair.band) + " " + Quoted(reference.string()) + " " +
                              Quoted(degraded.string()) + " 2>/dev/null";
  std::optional<double> score;
  if (FILE* output = popen(command.c_str(), "r")) {
    double value = 0.0;
    // The number must come first, after white space at most. %lf also accepts "nan" and "inf",
    // hence the test for a finite value.
    if (std::fscanf(output, "%lf", &value) == 1 && std::isfinite(value)) score = value;
    pclose(output);
  }
  std::error_code ignored;
  std::filesystem::remove(reference, ignored);
  std::filesystem::remove(degraded, ignored);
  return score;
}

std::vector<std::optional<double>> ListenerModel::Score(std::span<const ListeningPair> pairs, int parallel) const {
  return Score(pairs.size(), [&](std::size_t i) { return pairs[i]; }, parallel);
}

std::vector<std::optional<double>> ListenerModel::Score(std::size_t count,
                                                        const std::function<ListeningPair(std::size_t)>& pair_at,
                                                        int parallel) const {
  // Sized before the threads start, so each worker writes its own elements and no lock is needed.
  std::vector<std::optional<double>> scores(count);
  // The process id keeps benches that run at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("codec_bench_listener." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < std::max(parallel, 1); ++w) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to exactly one worker; a worker stops once it draws
      // an index of count or more.
      for (std::size_t i = next++; i < count; i = next++) scores[i] = ScoreOne(pair_at(i), folder, i);
    });
  }
  // The workers hold references to locals of this function and use the folder, so they must end
  // before either goes away.
  for (std::thread& worker : workers) worker.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return scores;
}

}  // namespace bench
