// Trains the quantiser tables from a training corpus and writes them as C++:
//   train_tables [--every N] <training folder> <output .cpp>
// With --every N it trains on every N-th file of the folder (in name order,
// the first included), which keeps a run short enough to check in the tests
// that the tool still makes the shipped tables.
// LSF tables: mean, per-coefficient prediction factor and the multi-stage
// split codebooks by weighted k-means on the LSFs of the encoder's own
// analysis. Gain tables: the mean energy and the 128 gain pairs by the
// generalised Lloyd algorithm on the encoder's own per-subframe error terms,
// run closed-loop (the encoder is rerun with each new codebook).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/lsf_conversion.h"
#include "common/portable_math.h"
#include "encoder/encoder_core.h"
#include "encoder/lsf_quantisation.h"
#include "tables/codec_tables.h"
#include "tools/wave_input.h"
#include "training/kmeans.h"
#include "training/parallel.h"

namespace speech_codec::training {
namespace {

using Speech = std::vector<float>;

std::vector<Speech> LoadCorpus(const std::filesystem::path& folder, int every) {
  std::vector<Speech> corpus;
  const auto paths = WaveFilesIn(folder);
  for (std::size_t i = 0; i < paths.size(); i += static_cast<std::size_t>(every)) {
    const auto wave = ReadWave(paths[i]);
    if (!wave || wave->sample_rate != 8000 || wave->bits != 16) continue;
    corpus.emplace_back(wave->pcm16.begin(), wave->pcm16.end());
  }
  return corpus;
}

template <typename Function>
void ForEachFrame(const Speech& speech, Function&& function) {
  for (std::size_t at = 0; at + kFrameSamples <= speech.size(); at += kFrameSamples) {
    function(std::span<const float, kFrameSamples>(speech.data() + at, kFrameSamples));
  }
}

// ---- LSF tables ----

using LsfSequence = std::vector<LsfVector>;

// The LSFs of the encoder's own analysis, frame by frame, one sequence per
// recording; a frame whose analysis gives no LSFs repeats the one before.
std::vector<LsfSequence> AnalysedLsfs(const std::vector<Speech>& corpus) {
  std::vector<LsfSequence> sequences;
  for (const auto& speech : corpus) {
    LpcAnalyser analyser;
    LsfVector previous = NeutralLsf();
    LsfSequence sequence;
    ForEachFrame(speech, [&](std::span<const float, kFrameSamples> frame) {
      LsfVector lsf = previous;
      if (!LpcToLsf(analyser.Analyse(frame), lsf)) lsf = previous;
      StabiliseLsf(lsf, 0.01f);
      sequence.push_back(lsf);
      previous = lsf;
    });
    sequences.push_back(std::move(sequence));
  }
  return sequences;
}

void TrainLsfMean(const std::vector<LsfSequence>& sequences, LsfQuantiserTables& tables) {
  std::size_t total = 0;
  for (int i = 0; i < kLpcOrder; ++i) tables.mean[i] = 0.0f;
  for (const auto& sequence : sequences) {
    for (const auto& lsf : sequence) {
      for (int i = 0; i < kLpcOrder; ++i) tables.mean[i] += lsf[i];
      ++total;
    }
  }
  for (int i = 0; i < kLpcOrder; ++i) tables.mean[i] /= static_cast<float>(total);
  std::fprintf(stderr, "LSF: %zu frames\n", total);
}

// Prediction factor per coefficient: the one that leaves the least residual
// energy when each frame is predicted from the previous residual.
void TrainLsfPrediction(const std::vector<LsfSequence>& sequences, LsfQuantiserTables& tables) {
  for (int i = 0; i < kLpcOrder; ++i) {
    double best_energy = 1e300;
    for (int step = 0; step <= 18; ++step) {
      const double factor = step * 0.05;
      double energy = 0.0;
      for (const auto& sequence : sequences) {
        double previous_residual = 0.0;
        for (const auto& lsf : sequence) {
          const double residual = lsf[i] - tables.mean[i] - factor * previous_residual;
          energy += residual * residual;
          previous_residual = residual;
        }
      }
      if (energy < best_energy) {
        best_energy = energy;
        tables.prediction[i] = static_cast<float>(factor);
      }
    }
  }
}

// What the codebooks are trained on: every frame's prediction residual, with
// the weight of each coefficient.
TrainingSet LsfResiduals(const std::vector<LsfSequence>& sequences, const LsfQuantiserTables& tables) {
  TrainingSet full{kLpcOrder, {}, {}};
  for (const auto& sequence : sequences) {
    LsfVector previous_residual{};
    for (const auto& lsf : sequence) {
      const LsfVector weights = LsfWeights(lsf);
      for (int i = 0; i < kLpcOrder; ++i) {
        const float residual = lsf[i] - tables.mean[i] - tables.prediction[i] * previous_residual[i];
        full.vectors.push_back(residual);
        full.weights.push_back(weights[i]);
        previous_residual[i] = residual;
      }
    }
  }
  return full;
}

// The first stage over whole vectors; each later stage, one half at a time,
// on what the stages before it leave.
void TrainLsfStages(const TrainingSet& full, LsfQuantiserTables& tables) {
  const auto stage1 = TrainCodebook(full, kLsfStage1Size, 16);
  for (int c = 0; c < kLsfStage1Size; ++c) {
    for (int i = 0; i < kLpcOrder; ++i) tables.stage1[c][i] = stage1[c * kLpcOrder + i];
  }
  std::vector<float> rest = full.vectors;
  for (int i = 0; i < full.Count(); ++i) {
    const int c = Nearest(full, stage1, i);
    for (int k = 0; k < kLpcOrder; ++k) rest[i * kLpcOrder + k] -= stage1[c * kLpcOrder + k];
  }
  auto train_halves = [&](auto& low, auto& high) {
    for (int half = 0; half < 2; ++half) {
      TrainingSet set{kLsfLowSplit, {}, {}};
      for (int i = 0; i < full.Count(); ++i) {
        for (int k = 0; k < kLsfLowSplit; ++k) {
          set.vectors.push_back(rest[i * kLpcOrder + half * kLsfLowSplit + k]);
          set.weights.push_back(full.weights[i * kLpcOrder + half * kLsfLowSplit + k]);
        }
      }
      const auto codebook = TrainCodebook(set, kLsfSplitSize, 20);
      auto& target = half == 0 ? low : high;
      for (int c = 0; c < kLsfSplitSize; ++c) {
        for (int k = 0; k < kLsfLowSplit; ++k) target[c][k] = codebook[c * kLsfLowSplit + k];
      }
      for (int i = 0; i < set.Count(); ++i) {
        const int c = Nearest(set, codebook, i);
        for (int k = 0; k < kLsfLowSplit; ++k) {
          rest[i * kLpcOrder + half * kLsfLowSplit + k] -= codebook[c * kLsfLowSplit + k];
        }
      }
    }
  };
  train_halves(tables.stage2_low, tables.stage2_high);
  train_halves(tables.stage3_low, tables.stage3_high);
}

void TrainLsf(const std::vector<Speech>& corpus, LsfQuantiserTables& tables) {
  const std::vector<LsfSequence> sequences = AnalysedLsfs(corpus);
  TrainLsfMean(sequences, tables);
  TrainLsfPrediction(sequences, tables);
  TrainLsfStages(LsfResiduals(sequences, tables), tables);
}

// ---- Gain tables ----

struct GainSample {
  GainCorrelations correlations;
  float predicted;
};

class GainCollector : public EncoderObserver {
 public:
  void OnSubframeGains(const GainCorrelations& c, float predicted, float code_energy) override {
    samples.push_back({c, predicted});
    // Energy of the jointly optimal fixed codebook gain, in dB, for the mean.
    const double determinant = double(c.yy) * c.zz - double(c.yz) * c.yz;
    if (c.xx > 40.0f * 100.0f && determinant > 1e-9) {
      const double code_gain = (double(c.yy) * c.xz - double(c.yz) * c.xy) / determinant;
      if (code_gain > 0.0) {
        energies_db.push_back(20.0 * std::log10(code_gain) + 10.0 * std::log10(code_energy / kSubframeSamples));
      }
    }
  }
  std::vector<GainSample> samples;
  std::vector<double> energies_db;
};

void InitialGainTable(GainQuantiserTables& tables) {
  tables.mean_energy_db = 36.0f;
  for (int index = 0; index < kGainCodebookSize; ++index) {
    const int pitch_step = index / 16, code_step = index % 16;
    tables.pitch_gain[index] = 0.17f * pitch_step;
    tables.code_gain_factor[index] = static_cast<float>(std::pow(10.0, (-24.0 + 2.4 * code_step) / 20.0));
  }
  tables.pitch_gain[0] = 0.0f;
  tables.code_gain_factor[0] = 0.0f;
}

// Runs the encoder over every file, the files side by side, and gathers
// what it measured in file order.
GainCollector RunEncoder(const std::vector<Speech>& corpus, const CodecTables& tables) {
  std::vector<GainCollector> per_file(corpus.size());
  ParallelFor(static_cast<int>(corpus.size()), [&](int f) {
    EncoderCore encoder(tables, &per_file[f]);
    ForEachFrame(corpus[f], [&](std::span<const float, kFrameSamples> frame) { encoder.EncodeFrame(frame); });
  });
  GainCollector all;
  for (const auto& collected : per_file) {
    all.samples.insert(all.samples.end(), collected.samples.begin(), collected.samples.end());
    all.energies_db.insert(all.energies_db.end(), collected.energies_db.begin(), collected.energies_db.end());
  }
  return all;
}

void LloydGainIterations(const std::vector<GainSample>& samples, GainQuantiserTables& tables, int iterations) {
  for (int iteration = 0; iteration < iterations; ++iteration) {
    std::vector<unsigned> chosen(samples.size());
    ParallelFor(static_cast<int>(samples.size()), [&](int i) {
      chosen[i] = QuantiseGains(tables, samples[i].correlations, samples[i].predicted);
    });
    std::vector<std::array<double, 5>> sums(kGainCodebookSize, {0, 0, 0, 0, 0});
    double total_error = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const GainSample& sample = samples[i];
      const unsigned best = chosen[i];
      total_error += GainError(sample.correlations, tables.pitch_gain[best],
                               tables.code_gain_factor[best] * sample.predicted) +
                     sample.correlations.xx;
      const auto& c = sample.correlations;
      const double g = sample.predicted;
      auto& s = sums[best];
      s[0] += c.yy;          // gp gp
      s[1] += g * c.yz;      // gp gamma
      s[2] += g * g * c.zz;  // gamma gamma
      s[3] += c.xy;
      s[4] += g * c.xz;
    }
    for (int index = 1; index < kGainCodebookSize; ++index) {
      const auto& s = sums[index];
      const double determinant = s[0] * s[2] - s[1] * s[1];
      if (!(determinant > 1e-12 * (s[0] * s[2] + 1e-30))) continue;
      const double pitch = (s[3] * s[2] - s[1] * s[4]) / determinant;
      const double factor = (s[0] * s[4] - s[1] * s[3]) / determinant;
      tables.pitch_gain[index] = static_cast<float>(std::clamp(pitch, 0.0, 1.2));
      tables.code_gain_factor[index] = static_cast<float>(std::clamp(factor, 0.001, 30.0));
    }
    std::fprintf(stderr, "  gains pass %d: mean error %.1f\n", iteration + 1, total_error / samples.size());
  }
}

void TrainGains(const std::vector<Speech>& corpus, const LsfQuantiserTables& lsf, GainQuantiserTables& gains) {
  InitialGainTable(gains);
  const CodecTables tables{lsf, gains};
  for (int round = 0; round < 4; ++round) {
    const GainCollector collector = RunEncoder(corpus, tables);
    if (round == 0 && !collector.energies_db.empty()) {
      auto energies = collector.energies_db;
      std::nth_element(energies.begin(), energies.begin() + energies.size() / 2, energies.end());
      gains.mean_energy_db = static_cast<float>(energies[energies.size() / 2]);
      std::fprintf(stderr, "gains: mean energy %.2f dB\n", gains.mean_energy_db);
      continue;  // collect again with the new mean before training
    }
    std::fprintf(stderr, "gains: round %d, %zu subframes\n", round, collector.samples.size());
    LloydGainIterations(collector.samples, gains, 12);
  }
}

// ---- Output ----

void WriteArray(std::FILE* out, const float* values, int count, const char* indent) {
  for (int i = 0; i < count; ++i) {
    std::fprintf(out, "%s%#.9gf,", i % 5 == 0 ? indent : " ", values[i]);
    if (i % 5 == 4 || i == count - 1) std::fprintf(out, "\n");
  }
}

template <typename Rows>
void WriteRows(std::FILE* out, const char* name, const Rows& rows) {
  std::fprintf(out, "    // %s\n    {{\n", name);
  for (const auto& row : rows) {
    std::fprintf(out, "        {{");
    for (std::size_t k = 0; k < row.size(); ++k) std::fprintf(out, "%s%#.9gf", k ? ", " : "", row[k]);
    std::fprintf(out, "}},\n");
  }
  std::fprintf(out, "    }},\n");
}

// command: the training tool's arguments, as the header repeats them.
bool WriteTables(const char* path, const std::string& arguments, const LsfQuantiserTables& lsf,
                 const GainQuantiserTables& gains) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out,
               "// Generated by the training tool; do not edit. Regenerate with:\n"
               "//   tools/make_corpus.sh && cmake --build <build> --target train_tables &&\n"
               "//   <build>/bin/train_tables %s\n"
               "#include \"tables/codec_tables.h\"\n\n"
               "namespace speech_codec {\n"
               "namespace {\n\n"
               "const LsfQuantiserTables kLsfTables = {\n",
               arguments.c_str());
  std::fprintf(out, "    // mean\n    {{\n");
  WriteArray(out, lsf.mean.data(), kLpcOrder, "        ");
  std::fprintf(out, "    }},\n    // prediction\n    {{\n");
  WriteArray(out, lsf.prediction.data(), kLpcOrder, "        ");
  std::fprintf(out, "    }},\n");
  WriteRows(out, "stage1", lsf.stage1);
  WriteRows(out, "stage2_low", lsf.stage2_low);
  WriteRows(out, "stage2_high", lsf.stage2_high);
  WriteRows(out, "stage3_low", lsf.stage3_low);
  WriteRows(out, "stage3_high", lsf.stage3_high);
  std::fprintf(out, "};\n\nconst GainQuantiserTables kGainTables = {\n    %#.9gf,\n    // pitch_gain\n    {{\n",
               gains.mean_energy_db);
  WriteArray(out, gains.pitch_gain.data(), kGainCodebookSize, "        ");
  std::fprintf(out, "    }},\n    // code_gain_factor\n    {{\n");
  WriteArray(out, gains.code_gain_factor.data(), kGainCodebookSize, "        ");
  std::fprintf(out,
               "    }},\n};\n\n"
               "}  // namespace\n\n"
               "const CodecTables& TrainedTables() {\n"
               "  static const CodecTables tables{kLsfTables, kGainTables};\n"
               "  return tables;\n"
               "}\n\n"
               "}  // namespace speech_codec\n");
  return std::fclose(out) == 0;
}

}  // namespace
}  // namespace speech_codec::training

int main(int argc, char** argv) {
  using namespace speech_codec;
  using namespace speech_codec::training;
  int every = 1;
  std::string every_argument;
  if (argc == 5 && std::string(argv[1]) == "--every") {
    every = std::atoi(argv[2]);
    every_argument = std::string("--every ") + argv[2] + " ";
    argv += 2;
    argc -= 2;
  }
  if (argc != 3 || every < 1) {
    std::fprintf(stderr, "usage: train_tables [--every N] <training folder> <output .cpp>\n");
    return 2;
  }
  const auto corpus = LoadCorpus(argv[1], every);
  if (corpus.empty()) {
    std::fprintf(stderr, "train_tables: no 8000 Hz 16-bit wave files in %s\n", argv[1]);
    return 1;
  }
  auto lsf = std::make_unique<LsfQuantiserTables>();
  auto gains = std::make_unique<GainQuantiserTables>();
  TrainLsf(corpus, *lsf);
  TrainGains(corpus, *lsf, *gains);
  // The header names the training folder as given and the shipped tables'
  // path, wherever this run writes them.
  const std::string arguments = every_argument + argv[1] + " speech_codec/tables/trained_tables.cpp";
  if (!WriteTables(argv[2], arguments, *lsf, *gains)) {
    std::fprintf(stderr, "train_tables: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(stderr, "train_tables: wrote %s\n", argv[2]);
  return 0;
}
