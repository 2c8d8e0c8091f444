#include "listener_scores.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "codec_run.h"
#include "eight_bit.h"
#include "resampler.h"
#include "sample_rates.h"

namespace bench {
namespace {

constexpr int kBands = 2;
constexpr ListeningBand kBandOf[kBands] = {ListeningBand::kNarrow, ListeningBand::kWide};

// The resamplers that take a signal to the listener model's two rates.
struct ToListeningRates {
  Resampler speech_to_wide{kSpeechRate, 16000};
  Resampler output_to_narrow{kOutputRate, kSpeechRate};
  Resampler output_to_wide{kOutputRate, 16000, 0.0, kWideBand};

  // signal: at rate (8000 or 22050 Hz); length: at 8000 Hz.
  std::vector<double> At(ListeningBand band, std::span<const double> signal, int rate, std::size_t length) const {
    const std::size_t wide_length = 2 * length;
    if (rate == kSpeechRate) {
      if (band == ListeningBand::kNarrow) {
        std::vector<double> narrow(signal.begin(), signal.end());
        narrow.resize(length);
        return narrow;
      }
      return speech_to_wide.Run(signal, wide_length);
    }
    return band == ListeningBand::kNarrow ? output_to_narrow.Run(signal, length) : output_to_wide.Run(signal, wide_length);
  }
};

// A signal to be scored, and the row and file it belongs to.
struct Scored {
  std::size_t row;
  std::size_t level;
  std::size_t file;
};

}  // namespace

double ListeningFigure::Mean() const {
  double sum = 0.0;
  std::size_t count = 0;
  for (double score : file_scores) {
    if (std::isnan(score)) continue;
    sum += score;
    ++count;
  }
  return count == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(count);
}

std::vector<ListeningRow> ScoreByListener(const std::vector<Codec>& codecs, const Corpus& corpus,
                                          const ListenerModel& model, int parallel) {
  const ToListeningRates rates;
  const PlainEightBit plain;
  std::vector<ListeningRow> rows;
  std::vector<ListeningPair> pairs;
  std::vector<Scored> scored;
  for (std::size_t level = 0; level < kListeningLevelsDb.size(); ++level) {
    std::fprintf(stderr, "codec_bench: coding at %.0f dB for the listener model\n", kListeningLevelsDb[level]);
    const Corpus input = AtLevel(corpus, kListeningLevelsDb[level]);
    std::size_t row = 0;
    for (const Codec& codec : codecs) {
      if (codec.anchor) continue;
      const EncodedCorpus stream = EncodeCorpus(codec, input);
      for (const DecoderVariant& decoder : codec.decoders) {
        const std::vector<std::vector<std::int16_t>> outputs = DecodeCorpus(decoder, stream);
        const std::optional<RowLabel>* labels[] = {&decoder.direct, &decoder.plain};
        for (const std::optional<RowLabel>* label : labels) {
          if (!*label) continue;
          const bool through_plain = label == &decoder.plain;
          if (level == 0) rows.push_back(ListeningRow{.label = (*label)->label, .role = (*label)->role});
          for (std::size_t f = 0; f < input.files.size(); ++f) {
            std::vector<double> output(outputs[f].begin(), outputs[f].end());
            int rate = decoder.output_rate;
            if (through_plain) {
              output = plain.Output(output);
              rate = kOutputRate;
            }
            // The reference is the input padded with silence as the codec was.
            const std::size_t length =
                rate == kSpeechRate ? output.size() : output.size() * kSpeechRate / kOutputRate;
            std::vector<double> reference = input.files[f].speech;
            reference.resize(length, 0.0);
            for (ListeningBand band : kBandOf) {
              pairs.push_back({band, rates.At(band, reference, kSpeechRate, length), rates.At(band, output, rate, length)});
              scored.push_back({row, level, f});
            }
          }
          ++row;
        }
      }
    }
  }
  std::fprintf(stderr, "codec_bench: the listener model scores %zu signals\n", pairs.size());
  const std::vector<std::optional<double>> scores = model.Score(pairs, parallel);
  for (ListeningRow& row : rows) {
    for (auto& level : row.all) {
      for (ListeningFigure& figure : level) figure.file_scores.assign(corpus.files.size(), std::nan(""));
    }
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Scored& where = scored[i];
    const int band = pairs[i].band == ListeningBand::kNarrow ? 0 : 1;
    const double score = scores[i].value_or(std::nan(""));
    rows[where.row].all[where.level][band].file_scores[where.file] = score;
    rows[where.row].by_voice[corpus.files[where.file].voice][where.level][band].file_scores.push_back(score);
  }
  return rows;
}

namespace {

const ListeningRow* FindRow(const std::vector<ListeningRow>& rows, RowRole role, const char* codec_label) {
  for (const ListeningRow& row : rows) {
    if (row.role == role && (codec_label == nullptr || row.label.starts_with(codec_label))) return &row;
  }
  return nullptr;
}

using LevelBands = std::array<std::array<ListeningFigure, 2>, kListeningLevelsDb.size()>;

void PrintFigures(const char* voice, const std::string& label, const LevelBands& figures) {
  std::printf("%-14s %-36s", voice, label.c_str());
  for (const auto& level : figures) std::printf("   %6.3f %6.3f", level[0].Mean(), level[1].Mean());
  std::printf("\n");
}

// ours minus theirs, and on how many files ours scored higher.
void PrintDifference(const char* voice, const LevelBands& ours, const LevelBands& theirs) {
  std::printf("%-14s", voice);
  for (std::size_t level = 0; level < ours.size(); ++level) {
    for (int band = 0; band < kBands; ++band) {
      const auto& a = ours[level][band].file_scores;
      const auto& b = theirs[level][band].file_scores;
      int better = 0;
      for (std::size_t f = 0; f < a.size() && f < b.size(); ++f) better += a[f] > b[f] ? 1 : 0;
      std::printf("   %+6.3f %3d/%-3zu", ours[level][band].Mean() - theirs[level][band].Mean(), better, a.size());
    }
  }
  std::printf("\n");
}

void PrintComparison(const Corpus& corpus, const char* title,
                     const ListeningRow* ours, const ListeningRow* theirs) {
  if (ours == nullptr || theirs == nullptr) return;
  std::printf("\n%s (%s minus %s; files on which ours scores higher):\n", title, ours->label.c_str(),
              theirs->label.c_str());
  std::printf("%-14s", "");
  for (double level : kListeningLevelsDb) std::printf("   %5.0f dB nb            wb       ", level);
  std::printf("\n");
  PrintDifference("all", ours->all, theirs->all);
  for (const std::string& voice : corpus.Voices()) {
    PrintDifference(voice.c_str(), ours->by_voice.at(voice), theirs->by_voice.at(voice));
  }
}

// Whether ours scores at or above theirs, narrowband and wideband at every
// level, pooled and for every voice; prints the voices that fall short.
void PrintTarget(const Corpus& corpus, const char* title, const ListeningRow* ours, const ListeningRow* theirs) {
  if (ours == nullptr || theirs == nullptr) return;
  std::printf("  %s:\n", title);
  bool met = true;
  const auto check = [&](const char* voice, const LevelBands& a, const LevelBands& b) {
    for (std::size_t level = 0; level < a.size(); ++level) {
      for (int band = 0; band < kBands; ++band) {
        const double difference = a[level][band].Mean() - b[level][band].Mean();
        if (difference >= 0.0) continue;
        met = false;
        std::printf("    %-14s %4.0f dB %s: %+.3f\n", voice, kListeningLevelsDb[level], band == 0 ? "nb" : "wb",
                    difference);
      }
    }
  };
  check("all", ours->all, theirs->all);
  for (const std::string& voice : corpus.Voices()) check(voice.c_str(), ours->by_voice.at(voice), theirs->by_voice.at(voice));
  std::printf("    -> %s\n", met ? "met" : "NOT met");
}

}  // namespace

void PrintListenerReport(const std::string& program, const std::vector<ListeningRow>& rows, const Corpus& corpus) {
  std::printf("\nListener model %s: MOS-LQO, the mean over each voice's files; narrowband (nb) at 8000 Hz\n"
              "and wideband (wb) at 16000 Hz, each against the input; every level coded afresh.\n",
              program.c_str());
  std::printf("%-14s %-36s", "", "");
  for (double level : kListeningLevelsDb) std::printf("   %6.0f dB      ", level);
  std::printf("\n%-14s %-36s", "voice", "");
  for (std::size_t level = 0; level < kListeningLevelsDb.size(); ++level) std::printf("   %6s %6s", "nb", "wb");
  std::printf("\n");
  for (const ListeningRow& row : rows) PrintFigures("all", row.label, row.all);
  for (const std::string& voice : corpus.Voices()) {
    for (const ListeningRow& row : rows) PrintFigures(voice.c_str(), row.label, row.by_voice.at(voice));
  }
  PrintComparison(corpus, "Core against G.729A", FindRow(rows, RowRole::kOursCore, nullptr),
                  FindRow(rows, RowRole::kReference, "G.729A"));
  PrintComparison(corpus, "Pipeline against G.729A through plain 8-bit",
                  FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kReferencePlain, "G.729A"));
  PrintComparison(corpus, "8-bit stage against plain rounding of the same synthesis",
                  FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kOursPipelinePlain, nullptr));
  std::printf("\nTargets by the listener model (where a voice or level falls short, by how much):\n");
  PrintTarget(corpus, "pipeline at or above G.729A through plain 8-bit, every voice and level, nb and wb",
              FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kReferencePlain, "G.729A"));
  PrintTarget(corpus, "core at or above G.729A, every voice and level, nb and wb",
              FindRow(rows, RowRole::kOursCore, nullptr), FindRow(rows, RowRole::kReference, "G.729A"));
}

}  // namespace bench
