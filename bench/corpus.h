// A corpus of voices (corpus/tune or corpus/test): 8000 Hz 16-bit mono .wav
// files, one voice (a speaker) per subfolder of the corpus folder; files that lie in
// the folder itself form the voice "all". Voices and files are in name order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct CorpusFile {
  std::string voice;
  std::string name;
  std::vector<std::int16_t> pcm;
  std::vector<double> speech;  // the same samples, for scoring
};

struct Corpus {
  std::vector<CorpusFile> files;
  double Seconds() const;
  std::vector<std::string> Voices() const;  // in name order, each once
};

struct CorpusLoad {
  bool ok = false;
  std::string error;  // when !ok: one line that says what is wrong and where
  Corpus corpus;
};

// Fails when the folder is missing, holds no .wav file (in itself or in a
// subfolder), holds a file that is not in the corpus format, or holds no
// sample at all.
CorpusLoad LoadCorpus(const std::filesystem::path& folder);

// The corpus at another recording level: every sample scaled and rounded.
Corpus AtLevel(const Corpus& corpus, double level_db);

}  // namespace bench
