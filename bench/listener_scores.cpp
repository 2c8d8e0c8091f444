/*
 * Runs codecs over the corpus at several levels, has the listener model score the outputs, and
 * prints the scores with comparisons and targets. ScoreByListener works in three passes: it codes
 * everything and queues the outputs, scores the queue in parallel, then files each score under its
 * row, level, band and voice. The passes are tied together by indices, so rows, levels and files
 * must keep their order throughout. PrintListenerReport reads the finished rows and expects the
 * same corpus, bands and levels that they were scored with.
 */
#include "listener_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "codec_run.h"
#include "eight_bit.h"
#include "listening_rates.h"
#include "sample_rates.h"

namespace bench {
namespace {

std::size_t IndexOf(ListeningBand band) { return static_cast<std::size_t>(band); }

bool Has(std::span<const ListeningBand> bands, ListeningBand band) {
  return std::find(bands.begin(), bands.end(), band) != bands.end();
}

// One output to be scored, and the row, level and file it belongs to. Every
// output, the 8-bit ones included, is whole on the 16-bit scale, so it is
// kept as 16-bit samples until its turn comes: a quarter of the memory.
struct Output {
  // An index into the rows; level and file likewise index levels_db and the corpus files.
  std::size_t row;
  std::size_t level;
  std::size_t file;
  int rate;
  std::vector<std::int16_t> samples;
};

// A pair for the model: which output, in which band.
struct Scored {
  // An index instead of a pointer, because the vector of outputs still grows while pairs are
  // queued and may move its elements.
  std::size_t output;
  ListeningBand band;
};

std::vector<std::int16_t> AsSamples(std::span<const double> signal) {
  std::vector<std::int16_t> samples(signal.size());
  // The cast drops any fraction, which loses nothing for the 8-bit conversion's values: they are
  // multiples of 256 from -32768 to 32512.
  std::transform(signal.begin(), signal.end(), samples.begin(), [](double s) { return static_cast<std::int16_t>(s); });
  return samples;
}

}  // namespace

// Files without a score are left out of both sum and count: 3.0, NaN and 4.0 give 3.5. With no
// score at all the mean is NaN, not 0, so it cannot pass for a very poor result.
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
                                          const ListenerModel& model, std::span<const ListeningBand> bands,
                                          std::span<const double> levels_db, int parallel) {
  const bool full_band = Has(bands, ListeningBand::kFull);
  const PlainEightBit plain;
  std::vector<ListeningRow> rows;
  // Kept for every level until scoring is done, because pair_at takes its references from here.
  std::vector<Corpus> inputs;
  inputs.reserve(levels_db.size());
  std::vector<Output> outputs;
  std::vector<Scored> scored;
  for (std::size_t level = 0; level < levels_db.size(); ++level) {
    std::fprintf(stderr, "codec_bench: coding at %.0f dB for the listener model\n", levels_db[level]);
    const Corpus& input = inputs.emplace_back(AtLevel(corpus, levels_db[level]));
    // Restarts at every level. Codecs, decoders and labels are walked in the same order each time,
    // so the same number means the same row; anything skipped must be skipped at every level.
    std::size_t row = 0;
    for (const Codec& codec : codecs) {
      // The anchors tell what the 8-bit noise alone costs; only the full band
      // hears all of it.
      if (codec.anchor && !full_band) continue;
      // Encoded once per codec and level; all decoders of the codec share the stream.
      const EncodedCorpus stream = EncodeCorpus(codec, input);
      for (const DecoderVariant& decoder : codec.decoders) {
        const std::vector<std::vector<std::int16_t>> decoded = DecodeCorpus(decoder, stream);
        // Up to two rows per decoder, its direct output and the one through the plain 8-bit
        // conversion. The address of the label tells below which of them is being handled, and an
        // unset label makes no row.
        const std::optional<RowLabel>* labels[] = {&decoder.direct, &decoder.plain};
        for (const std::optional<RowLabel>* label : labels) {
          if (!*label) continue;
          const bool through_plain = label == &decoder.plain;
          const int rate = through_plain ? kOutputRate : decoder.output_rate;
          // Rows are created during the first level only; later levels add outputs to them by
          // number.
          if (level == 0) {
            ListeningRow& added = rows.emplace_back(ListeningRow{.label = (*label)->label, .role = (*label)->role});
            for (ListeningBand band : bands) {
              // With nb, wb and fb asked for, a 22050 Hz output is queued three times and an 8000
              // Hz output twice.
              added.heard[IndexOf(band)] = band != ListeningBand::kFull || rate == kOutputRate;
            }
          }
          for (std::size_t f = 0; f < input.files.size(); ++f) {
            // A copy, since the same decoded file may be needed again for the decoder's plain row.
            std::vector<std::int16_t> samples = decoded[f];
            if (through_plain) samples = AsSamples(plain.Output(std::vector<double>(samples.begin(), samples.end())));
            outputs.push_back({row, level, f, rate, std::move(samples)});
            for (ListeningBand band : bands) {
              if (rows[row].heard[IndexOf(band)]) scored.push_back({outputs.size() - 1, band});
            }
          }
          ++row;
        }
      }
    }
  }
  std::fprintf(stderr, "codec_bench: the listener model scores %zu signals\n", scored.size());
  const ListeningRates rates;
  // Called from several threads at once. It only reads the queues and inputs, which must therefore
  // stay unchanged until Score returns.
  const auto pair_at = [&](std::size_t i) {
    const Output& output = outputs[scored[i].output];
    const ListeningBand band = scored[i].band;
    const std::vector<double> degraded(output.samples.begin(), output.samples.end());
    // The reference is the input padded with silence as the codec was.
    const std::size_t length =
        output.rate == kSpeechRate ? degraded.size() : degraded.size() * kSpeechRate / kOutputRate;
    // The length is counted at 8000 Hz: 44100 output samples at 22050 Hz make 44100 * 8000 / 22050
    // = 16000. Multiplying before dividing keeps the integer arithmetic from losing the ratio.
    std::vector<double> reference = inputs[output.level].files[output.file].speech;
    // This also cuts the reference if the output is the shorter one, so both signals of the pair
    // span the same time.
    reference.resize(length, 0.0);
    return ListeningPair{band, rates.At(band, reference, kSpeechRate, length),
                         rates.At(band, degraded, output.rate, length)};
  };
  const std::vector<std::optional<double>> scores = model.Score(scored.size(), pair_at, parallel);
  for (ListeningRow& row : rows) {
    row.all.resize(levels_db.size());
    for (auto& level : row.all) {
      for (std::size_t band = 0; band < kListeningBandCount; ++band) {
        // One slot per file in corpus order, NaN until a score arrives. Bands the row is not heard
        // in keep an empty list, whose mean is NaN as well.
        if (row.heard[band]) level[band].file_scores.assign(corpus.files.size(), std::nan(""));
      }
    }
    // Gives every voice an entry with all levels, which the indexing below and the at() calls of
    // the report rely on.
    for (const std::string& voice : corpus.Voices()) row.by_voice[voice].resize(levels_db.size());
  }
  for (std::size_t i = 0; i < scored.size(); ++i) {
    const Output& where = outputs[scored[i].output];
    const std::size_t band = IndexOf(scored[i].band);
    // A missing score is stored as NaN and not skipped, so that later files of the voice keep
    // their positions.
    const double score = scores[i].value_or(std::nan(""));
    rows[where.row].all[where.level][band].file_scores[where.file] = score;
    // Pairs were queued in file order within each row, level and band, so appending lines up the
    // same file at the same position in every row. PrintDifference compares rows by that position.
    rows[where.row].by_voice[corpus.files[where.file].voice][where.level][band].file_scores.push_back(score);
  }
  return rows;
}

namespace {

// Returns the first match in row order, or nullptr. A null label_start accepts any label of the
// role; otherwise the label must begin with exactly that text. The pointer is valid only as long
// as rows is not changed.
const ListeningRow* FindRow(const std::vector<ListeningRow>& rows, RowRole role, const char* label_start) {
  for (const ListeningRow& row : rows) {
    if (row.role == role && (label_start == nullptr || row.label.starts_with(label_start))) return &row;
  }
  return nullptr;
}

// The bands of the list in which both rows were scored.
std::vector<ListeningBand> HeardByBoth(std::span<const ListeningBand> bands, const ListeningRow& a,
                                       const ListeningRow& b) {
  std::vector<ListeningBand> both;
  for (ListeningBand band : bands) {
    if (a.heard[IndexOf(band)] && b.heard[IndexOf(band)]) both.push_back(band);
  }
  return both;
}

void PrintFigures(const char* voice, const ListeningRow& row, const LevelBands& figures,
                  std::span<const ListeningBand> bands) {
  std::printf("%-14s %-36s", voice, row.label.c_str());
  for (const auto& level : figures) {
    std::printf("  ");
    for (ListeningBand band : bands) {
      if (row.heard[IndexOf(band)]) {
        std::printf(" %6.3f", level[IndexOf(band)].Mean());
      } else {
        std::printf(" %6s", "-");
      }
    }
  }
  std::printf("\n");
}

// ours minus theirs, and on how many files ours scored higher.
void PrintDifference(const char* voice, const LevelBands& ours, const LevelBands& theirs,
                     std::span<const ListeningBand> bands) {
  std::printf("%-14s", voice);
  for (std::size_t level = 0; level < ours.size(); ++level) {
    for (ListeningBand band : bands) {
      const auto& a = ours[level][IndexOf(band)].file_scores;
      const auto& b = theirs[level][IndexOf(band)].file_scores;
      int better = 0;
      // A tie does not count, nor does a file with NaN on either side, since comparing with NaN is
      // false. Scores of 3.1, 3.0 and NaN against 3.0, 3.0 and 2.9 print as 1/3.
      for (std::size_t f = 0; f < a.size() && f < b.size(); ++f) better += a[f] > b[f] ? 1 : 0;
      std::printf("   %+6.3f %3d/%-3zu", ours[level][IndexOf(band)].Mean() - theirs[level][IndexOf(band)].Mean(),
                  better, a.size());
    }
  }
  std::printf("\n");
}

void PrintComparison(const Corpus& corpus, const char* title, const ListeningRow* ours, const ListeningRow* theirs,
                     std::span<const ListeningBand> bands, std::span<const double> levels_db) {
  // A run without one of the two codecs, or without a band common to both rows, prints nothing
  // here, so the caller can ask for every comparison without checking first.
  if (ours == nullptr || theirs == nullptr) return;
  const std::vector<ListeningBand> both = HeardByBoth(bands, *ours, *theirs);
  if (both.empty()) return;
  std::printf("\n%s (%s minus %s; files on which ours scores higher):\n", title, ours->label.c_str(),
              theirs->label.c_str());
  std::printf("%-14s", "");
  for (double level : levels_db) {
    std::printf("   %5.0f dB", level);
    for (std::size_t b = 0; b < both.size(); ++b) std::printf("%s%s", b == 0 ? " " : "            ", NameOf(both[b]));
    std::printf("       ");
  }
  std::printf("\n");
  PrintDifference("all", ours->all, theirs->all, both);
  for (const std::string& voice : corpus.Voices()) {
    // at() throws for an unknown voice, so the rows must have been scored on this same corpus.
    PrintDifference(voice.c_str(), ours->by_voice.at(voice), theirs->by_voice.at(voice), both);
  }
}

// Whether ours scores at or above theirs in the bands given, at every level
// of kListeningLevelsDb, pooled and for every voice; prints the voices that
// fall short. levels_db: the levels the rows were scored at, a superset.
void PrintTarget(const Corpus& corpus, const char* title, const ListeningRow* ours, const ListeningRow* theirs,
                 std::span<const ListeningBand> bands, std::span<const double> levels_db) {
  if (ours == nullptr || theirs == nullptr) return;
  std::printf("  %s:\n", title);
  bool met = true;
  // Shared by the pooled figures and the voices. One shortfall in any of them clears met, but
  // checking goes on so that all shortfalls are listed.
  const auto check = [&](const char* voice, const LevelBands& a, const LevelBands& b) {
    for (std::size_t level = 0; level < a.size(); ++level) {
      // Compares doubles exactly: a level is judged only if it is the very value listed in
      // kListeningLevelsDb.
      if (std::ranges::find(kListeningLevelsDb, levels_db[level]) == kListeningLevelsDb.end()) continue;
      for (ListeningBand band : bands) {
        const double difference = a[level][IndexOf(band)].Mean() - b[level][IndexOf(band)].Mean();
        // Written so that NaN does not pass: a voice without scores on either side fails this test
        // and counts as a shortfall.
        if (difference >= 0.0) continue;
        met = false;
        std::printf("    %-14s %4.0f dB %s: %+.3f\n", voice, levels_db[level], NameOf(band), difference);
      }
    }
  };
  check("all", ours->all, theirs->all);
  for (const std::string& voice : corpus.Voices()) check(voice.c_str(), ours->by_voice.at(voice), theirs->by_voice.at(voice));
  std::printf("    -> %s\n", met ? "met" : "NOT met");
}

std::string BandList(std::span<const ListeningBand> bands, bool described) {
  std::string list;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    // Three bands undescribed give "nb, wb and fb"; described, the last one starts a new line.
    if (b > 0) list += b + 1 < bands.size() ? ", " : described ? "\nand " : " and ";
    if (!described) {
      list += NameOf(bands[b]);
      continue;
    }
    const char* what = bands[b] == ListeningBand::kNarrow ? "narrowband" : bands[b] == ListeningBand::kWide ? "wideband" : "full band";
    list += std::string(what) + " (" + NameOf(bands[b]) + ") at " + std::to_string(RateOf(bands[b])) + " Hz";
  }
  return list;
}

}  // namespace

void PrintListenerReport(const std::string& program, const std::vector<ListeningRow>& rows, const Corpus& corpus,
                         std::span<const ListeningBand> bands, std::span<const double> levels_db) {
  std::printf("\nListener model %s: MOS-LQO, the mean over each voice's files; %s, each against the input; every level coded afresh.\n",
              program.c_str(), BandList(bands, true).c_str());
  if (Has(bands, ListeningBand::kFull)) {
    std::printf("The full band is scored for the 22050 Hz outputs only (- for the others), against the input\n"
                "brought up to 48000 Hz; the input's own rows through the 8-bit stages are added.\n");
  }
  const int level_width = static_cast<int>(7 * bands.size()) - 8;
  std::printf("%-14s %-36s", "", "");
  // With one band the width is 7 - 8 = -1. It is raised to 0 because printf takes a negative *
  // width as left-justification with the absolute width.
  for (double level : levels_db) std::printf("   %6.0f dB%*s", level, std::max(level_width, 0), "");
  std::printf("\n%-14s %-36s", "voice", "");
  for (std::size_t level = 0; level < levels_db.size(); ++level) {
    std::printf("  ");
    for (ListeningBand band : bands) std::printf(" %6s", NameOf(band));
  }
  std::printf("\n");
  for (const ListeningRow& row : rows) PrintFigures("all", row, row.all, bands);
  for (const std::string& voice : corpus.Voices()) {
    // Grouped by voice first, so that the rows to be compared for one speaker stand together.
    for (const ListeningRow& row : rows) PrintFigures(voice.c_str(), row, row.by_voice.at(voice), bands);
  }
  PrintComparison(corpus, "Core against G.729A", FindRow(rows, RowRole::kOursCore, nullptr),
                  FindRow(rows, RowRole::kReference, "G.729A"), bands, levels_db);
  PrintComparison(corpus, "Pipeline against G.729A through plain 8-bit",
                  FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kReferencePlain, "G.729A"),
                  bands, levels_db);
  PrintComparison(corpus, "8-bit stage against plain rounding of the same synthesis",
                  FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kOursPipelinePlain, nullptr),
                  bands, levels_db);
  // Both rows have the anchor role, so only the start of the label tells them apart; it must match
  // the labels given to the anchor's decoders.
  PrintComparison(corpus, "8-bit stage against plain rounding of the input itself",
                  FindRow(rows, RowRole::kAnchor, "input + our"), FindRow(rows, RowRole::kAnchor, "input + plain"),
                  bands, levels_db);
  // The targets are set on the instrument the decisions are made by.
  std::vector<ListeningBand> target_bands;
  for (ListeningBand band : bands) {
    if (band != ListeningBand::kFull) target_bands.push_back(band);
  }
  if (target_bands.empty()) return;
  // Levels scored beyond the targets' own are shown, not judged.
  std::string levels = "every voice and level";
  // Comparing sizes is enough because levels_db is expected to contain all of the targets' levels.
  if (levels_db.size() > kListeningLevelsDb.size()) {
    levels = "every voice at";
    for (std::size_t l = 0; l < kListeningLevelsDb.size(); ++l) {
      // Joins three levels as "a, b and c"; the cast to int drops any fraction of a decibel.
      levels += (l == 0 ? " " : l + 1 < kListeningLevelsDb.size() ? ", " : " and ") +
                std::to_string(static_cast<int>(kListeningLevelsDb[l]));
    }
    levels += " dB";
  }
  const std::string on = ", " + levels + ", " + BandList(target_bands, false);
  std::printf("\nTargets by the listener model (where a voice or level falls short, by how much):\n");
  // The joined title is a temporary that lives until the call returns, so its c_str() stays valid
  // inside PrintTarget.
  PrintTarget(corpus, ("pipeline at or above G.729A through plain 8-bit" + on).c_str(),
              FindRow(rows, RowRole::kOursPipeline, nullptr), FindRow(rows, RowRole::kReferencePlain, "G.729A"),
              target_bands, levels_db);
  PrintTarget(corpus, ("core at or above G.729A" + on).c_str(), FindRow(rows, RowRole::kOursCore, nullptr),
              FindRow(rows, RowRole::kReference, "G.729A"), target_bands, levels_db);
}

}  // namespace bench
