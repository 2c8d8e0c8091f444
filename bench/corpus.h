// The evaluation corpus: every .wav file of one folder, in name order, each
// 8000 Hz 16-bit mono.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct CorpusFile {
  std::string name;
  std::vector<std::int16_t> pcm;
  std::vector<double> speech;  // the same samples, for scoring
};

struct Corpus {
  std::vector<CorpusFile> files;
  double Seconds() const;
};

struct CorpusLoad {
  bool ok = false;
  std::string error;  // when !ok: one line that says what is wrong and where
  Corpus corpus;
};

// Fails when the folder is missing, holds no .wav file, holds a file that is
// not in the corpus format, or holds no sample at all.
CorpusLoad LoadCorpus(const std::filesystem::path& folder);

}  // namespace bench
