/*
 * Loads a folder of .wav files into memory and makes copies of the result at other levels.
 * LoadCorpus first collects pairs of voice and path, sorts them, and then reads the files one
 * after another, stopping at the first that fails. Its ok flag is set last, so a failed load can
 * still hold the files read before the failure, and callers must test ok before using the corpus.
 */
#include "corpus.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "sample_rates.h"
#include "wave_reader.h"

namespace bench {

double Corpus::Seconds() const {
  std::size_t samples = 0;
  for (const CorpusFile& file : files) samples += file.pcm.size();
  return static_cast<double>(samples) / kSpeechRate;
}

std::vector<std::string> Corpus::Voices() const {
  std::vector<std::string> voices;
  for (const CorpusFile& file : files) voices.push_back(file.voice);
  std::sort(voices.begin(), voices.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  voices.erase(std::unique(voices.begin(), voices.end()), voices.end());
  return voices;
}

namespace {

// A subfolder that is itself named "all" shares this voice with the loose files, and both are
// pooled.
constexpr const char* kFlatVoice = "all";

// The .wav files directly in folder, in name order.
std::vector<std::filesystem::path> WaveFiles(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // The comparison is case-sensitive, so a file named "A.WAV" is passed over.
    if (entry.is_regular_file() && entry.path().extension() == ".wav") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

CorpusLoad LoadCorpus(const std::filesystem::path& folder) {
  CorpusLoad load;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    load.error = folder.string() + ": no such folder (tools/make_corpus.sh makes corpus/tune and corpus/test)";
    return load;
  }
  // (voice, file), voices in name order and files in name order within each.
  std::vector<std::pair<std::string, std::filesystem::path>> paths;
  for (const auto& path : WaveFiles(folder, error)) paths.emplace_back(kFlatVoice, path);
  std::vector<std::filesystem::path> voices;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_directory()) voices.push_back(entry.path());
  }
  std::sort(voices.begin(), voices.end());
  for (const auto& voice : voices) {
    for (const auto& path : WaveFiles(voice, error)) paths.emplace_back(voice.filename().string(), path);
  }
  if (error) {
    load.error = folder.string() + ": cannot be listed: " + error.message();
    return load;
  }
  if (paths.empty()) {
    load.error = folder.string() + ": holds no .wav file (tools/make_corpus.sh makes corpus/tune and corpus/test)";
    return load;
  }
  // Name order, so that every run pools the files alike.
  std::sort(paths.begin(), paths.end());
  for (const auto& [voice, path] : paths) {
    WaveParseResult wave = ReadWaveFile(path);
    if (!wave.ok) {
      load.error = wave.error;
      return load;
    }
    CorpusFile file{.voice = voice, .name = path.filename().string(), .pcm = std::move(wave.samples), .speech = {}};
    // Both vectors must keep the same length, because AtLevel walks them with one index.
    file.speech.assign(file.pcm.begin(), file.pcm.end());
    load.corpus.files.push_back(std::move(file));
  }
  // Files that parse but hold no samples get this far; the sum is then an exact zero.
  if (load.corpus.Seconds() == 0.0) {
    load.error = folder.string() + ": its wave files hold no samples";
    return load;
  }
  load.ok = true;
  return load;
}

Corpus AtLevel(const Corpus& corpus, double level_db) {
  // Amplitude decibels: -20 dB gives a gain of 0.1, which turns a sample of 1000 into 100.
  const double gain = std::pow(10.0, level_db / 20.0);
  Corpus scaled = corpus;
  for (CorpusFile& file : scaled.files) {
    for (std::size_t n = 0; n < file.pcm.size(); ++n) {
      file.pcm[n] = static_cast<std::int16_t>(std::lround(file.pcm[n] * gain));
      // Takes the rounded sample, not the exact product, so the scoring signal stays equal to what
      // is coded.
      file.speech[n] = file.pcm[n];
    }
  }
  return scaled;
}

}  // namespace bench
