#include "listener_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

void WriteRaw(const std::filesystem::path& path, std::span<const double> signal) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * signal.size());
  for (double value : signal) {
    const auto sample = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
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
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}


}  // namespace

std::optional<double> ListenerModel::ScoreOne(const ListeningPair& pair, const std::filesystem::path& folder,
                                              std::size_t index) const {
  const std::filesystem::path reference = folder / (std::to_string(index) + "_ref.raw");
  const std::filesystem::path degraded = folder / (std::to_string(index) + "_deg.raw");
  WriteRaw(reference, pair.reference);
  WriteRaw(degraded, pair.degraded);
  const std::string command = Quoted(program_) + (pair.band == ListeningBand::kNarrow ? " nb " : " wb ") +
                              Quoted(reference.string()) + " " + Quoted(degraded.string()) + " 2>/dev/null";
  std::optional<double> score;
  if (FILE* output = popen(command.c_str(), "r")) {
    double value = 0.0;
    if (std::fscanf(output, "%lf", &value) == 1 && std::isfinite(value)) score = value;
    pclose(output);
  }
  std::error_code ignored;
  std::filesystem::remove(reference, ignored);
  std::filesystem::remove(degraded, ignored);
  return score;
}

std::vector<std::optional<double>> ListenerModel::Score(std::span<const ListeningPair> pairs, int parallel) const {
  std::vector<std::optional<double>> scores(pairs.size());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("codec_bench_listener." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < std::max(parallel, 1); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < pairs.size(); i = next++) scores[i] = ScoreOne(pairs[i], folder, i);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return scores;
}

}  // namespace bench
