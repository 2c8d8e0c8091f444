// codec_bench: our speech codec beside the reference codecs over a corpus of
// 8000 Hz speech: bit rate, quality scores and CPU time per second of audio.
//   codec_bench [corpus folder, default corpus/tune] [--runs N, default 5] [--quick]
//               [--listener PROGRAM [--only-listener] [--listener-bands nb,wb,fb] [--all-levels]]
// --quick leaves out every codec but ours and G.729A, for a fast look while
// working on our codec. --listener (or the environment variable
// CODEC_BENCH_LISTENER) names a listener model program (listener_model.h),
// whose scores are printed after the bench's own; --only-listener prints
// those alone. --listener-bands chooses the model's bands (default nb,wb);
// with fb the input anchors are run even with --quick, for the model to
// score. --all-levels has the model score -10 and -30 dB as well as 0 and
// -20 dB (twice the time).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "codec_run.h"
#include "corpus.h"
#include "cpu_time.h"
#include "input_anchor.h"
#include "listener_scores.h"
#include "our_codec.h"
#include "reference_codecs.h"
#include "report.h"
#include "spectrogram.h"
#include "variant_scoring.h"

namespace {

using namespace bench;

struct Options {
  std::string corpus_folder = "corpus/tune";
  int runs = 5;
  bool quick = false;
  std::string listener;
  bool only_listener = false;
  std::vector<ListeningBand> listener_bands{ListeningBand::kNarrow, ListeningBand::kWide};
  bool all_levels = false;
};

constexpr const char* kUsage =
    "usage: codec_bench [corpus folder] [--runs N] [--quick]\n"
    "                   [--listener PROGRAM [--only-listener] [--listener-bands nb,wb,fb] [--all-levels]]\n";

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  if (const char* listener = std::getenv("CODEC_BENCH_LISTENER")) options.listener = listener;
  bool have_folder = false;
  bool chose_bands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      char* end = nullptr;
      const long runs = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || runs < 1 || runs > 100) return std::nullopt;
      options.runs = static_cast<int>(runs);
    } else if (argument == "--quick") {
      options.quick = true;
    } else if (argument == "--listener" && i + 1 < argc) {
      options.listener = argv[++i];
    } else if (argument == "--only-listener") {
      options.only_listener = true;
    } else if (argument == "--listener-bands" && i + 1 < argc) {
      std::optional<std::vector<ListeningBand>> bands = ParseListeningBands(argv[++i]);
      if (!bands) {
        std::fprintf(stderr, "codec_bench: --listener-bands takes nb, wb or fb, comma-separated, not '%s'\n", argv[i]);
        return std::nullopt;
      }
      options.listener_bands = std::move(*bands);
      chose_bands = true;
    } else if (argument == "--all-levels") {
      options.all_levels = true;
    } else if (!argument.starts_with("-") && !have_folder) {
      options.corpus_folder = argument;
      have_folder = true;
    } else {
      return std::nullopt;
    }
  }
  if ((options.only_listener || chose_bands || options.all_levels) && options.listener.empty()) return std::nullopt;
  return options;
}

std::vector<Codec> MakeCodecs(bool quick, bool with_anchor) {
  std::vector<Codec> codecs;
#ifdef BENCH_WITH_OUR_CODEC
  codecs.push_back(MakeOurCodec());
#endif
  codecs.push_back(MakeG729aCodec());
  if (!quick) {
    codecs.push_back(MakeSpeexCodec());
    codecs.push_back(MakeOpusCodec());
    codecs.push_back(MakeCodec2Codec());
  }
  if (!with_anchor) return codecs;
  Codec anchor = MakeInputAnchor();
#ifdef BENCH_WITH_OUR_CODEC
  anchor.decoders.push_back(OurOutputStageOnInput());
#endif
  codecs.push_back(std::move(anchor));
  return codecs;
}

// Runs every codec over the corpus once, for the outputs that are scored.
// This pass comes before any timing run, so that the outputs do not depend
// on the number of runs: a decoder may draw on a random state of its library.
std::vector<DecodedVariant> DecodeForScoring(const std::vector<Codec>& codecs, const Corpus& corpus,
                                             std::vector<EncodedCorpus>& encoded) {
  std::vector<DecodedVariant> decoded;
  for (const Codec& codec : codecs) {
    std::fprintf(stderr, "codec_bench: running %s\n", codec.name.c_str());
    const EncodedCorpus& stream = encoded.emplace_back(EncodeCorpus(codec, corpus));
    for (const DecoderVariant& decoder : codec.decoders) {
      DecodedVariant& variant = decoded.emplace_back();
      variant.codec = codec.name;
      variant.decoder = &decoder;
      variant.outputs = DecodeCorpus(decoder, stream);
      if (!codec.anchor) variant.bit_rate_kbps = 8.0 * static_cast<double>(stream.bytes) / stream.seconds / 1000.0;
    }
  }
  return decoded;
}

// Times every codec on this thread alone, so that the process CPU time of
// each run is that codec's. The runs go round all codecs in turn, so that a
// spell of load on a shared machine falls on all of them alike.
void TimeCodecs(const std::vector<Codec>& codecs, const Corpus& corpus, const std::vector<EncodedCorpus>& encoded,
                int runs, std::vector<DecodedVariant>& decoded) {
  std::vector<std::vector<double>> encode_times(codecs.size());
  std::vector<std::vector<double>> decode_times(decoded.size());
  for (int run = 0; run < runs; ++run) {
    std::fprintf(stderr, "codec_bench: timing, run %d of %d\n", run + 1, runs);
    std::size_t variant = 0;
    for (std::size_t c = 0; c < codecs.size(); ++c) {
      const Codec& codec = codecs[c];
      if (!codec.anchor) encode_times[c].push_back(CpuSecondsOf([&] { EncodeCorpus(codec, corpus); }));
      for (const DecoderVariant& decoder : codec.decoders) {
        if (!codec.anchor) decode_times[variant].push_back(CpuSecondsOf([&] { DecodeCorpus(decoder, encoded[c]); }));
        ++variant;
      }
    }
  }
  std::size_t variant = 0;
  for (std::size_t c = 0; c < codecs.size(); ++c) {
    for (std::size_t d = 0; d < codecs[c].decoders.size(); ++d, ++variant) {
      if (codecs[c].anchor) continue;
      const double milliseconds_per_second = 1000.0 / encoded[c].seconds;
      decoded[variant].encode_ms_per_second = Median(encode_times[c]) * milliseconds_per_second;
      decoded[variant].decode_ms_per_second = Median(decode_times[variant]) * milliseconds_per_second;
    }
  }
}

// Scoring takes no part in the timing, so the variants are scored side by
// side. delays: out, each variant's delay in seconds.
std::vector<ReportRow> ScoreAll(const std::vector<DecodedVariant>& decoded, const CorpusReference& reference,
                                std::vector<double>& delays) {
  std::vector<std::future<std::pair<double, std::vector<ReportRow>>>> pending;
  for (const DecodedVariant& variant : decoded) {
    pending.push_back(std::async(std::launch::async, [&variant, &reference] {
      const double delay = FindDelaySeconds(variant, reference);
      return std::make_pair(delay, ScoreVariant(variant, reference, delay));
    }));
  }
  std::vector<ReportRow> rows;
  for (auto& result : pending) {
    auto [delay, variant_rows] = result.get();
    delays.push_back(delay);
    for (ReportRow& row : variant_rows) rows.push_back(std::move(row));
  }
  return rows;
}

// The noise-to-mask ratio of every row at the quieter input levels, pooled
// and per voice (with the hiss of the 22050 Hz outputs), each level coded
// afresh by every codec; the delays are those found at the input's own level.
void ScoreQuieterLevels(const std::vector<Codec>& codecs, const Corpus& corpus, const std::vector<double>& delays,
                        std::vector<ReportRow>& rows) {
  std::vector<std::future<std::vector<LabelledNoiseToMask>>> pending;
  for (std::size_t l = 1; l < kInputLevelsDb.size(); ++l) {
    pending.push_back(std::async(std::launch::async, [&, l] {
      const Corpus quieter = AtLevel(corpus, kInputLevelsDb[l]);
      const CorpusReference reference(quieter);
      std::vector<LabelledNoiseToMask> figures;
      std::size_t variant = 0;
      for (const Codec& codec : codecs) {
        const EncodedCorpus stream = EncodeCorpus(codec, quieter);
        for (const DecoderVariant& decoder : codec.decoders) {
          DecodedVariant decoded{.codec = codec.name, .decoder = &decoder, .outputs = DecodeCorpus(decoder, stream)};
          for (LabelledNoiseToMask& figure : ScoreNoiseToMask(decoded, reference, delays[variant])) {
            figures.push_back(std::move(figure));
          }
          ++variant;
        }
      }
      return figures;
    }));
  }
  for (auto& level : pending) {
    for (const LabelledNoiseToMask& figure : level.get()) {
      for (ReportRow& row : rows) {
        if (row.label != figure.label) continue;
        row.nmr.push_back(figure.nmr);
        for (VoiceFigures& voice : row.by_voice) voice.levels.push_back(figure.by_voice.at(voice.voice));
      }
    }
  }
}

// The spectrograms of one clip of a few seconds (the first such in name
// order): the input, our pipeline's output, and our pipeline with plain
// rounding, so that anyone can see where the 8-bit noise lies.
void WriteOurSpectrogram(const Corpus& corpus, const std::vector<DecodedVariant>& decoded,
                         const CorpusReference& reference) {
  const DecodedVariant* shaped = nullptr;
  const DecodedVariant* plain = nullptr;
  for (const DecodedVariant& variant : decoded) {
    if (!variant.decoder->direct) continue;
    if (variant.decoder->direct->role == RowRole::kOursPipeline) shaped = &variant;
    if (variant.decoder->direct->role == RowRole::kOursPipelinePlain) plain = &variant;
  }
  if (shaped == nullptr || plain == nullptr) return;
  std::size_t clip = 0;
  while (clip + 1 < corpus.files.size() && !(corpus.files[clip].pcm.size() >= 2 * 8000 &&
                                             corpus.files[clip].pcm.size() <= 6 * 8000)) {
    ++clip;
  }
  const std::vector<double> ours(shaped->outputs[clip].begin(), shaped->outputs[clip].end());
  const std::vector<double> rounded(plain->outputs[clip].begin(), plain->outputs[clip].end());
  const std::filesystem::path path = "docs/spectrogram.png";
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (WriteSpectrogramPng(path, {reference.at_output_rate[clip], ours, rounded})) {
    std::printf("\nSpectrogram of %s in %s: the input (top), our 22050 Hz output (middle), our pipeline with plain\n"
                "rounding (bottom); 0-11025 Hz, 0 to -100 dB of full scale from white to black.\n",
                corpus.files[clip].name.c_str(), path.string().c_str());
  }
}

void PrintListenerFigures(const Options& options, const std::vector<Codec>& codecs, const Corpus& corpus) {
  const int parallel = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
  const std::span<const double> levels_db = options.all_levels ? std::span<const double>(kAllListeningLevelsDb)
                                                                : std::span<const double>(kListeningLevelsDb);
  const std::vector<ListeningRow> rows =
      ScoreByListener(codecs, corpus, ListenerModel(options.listener), options.listener_bands, levels_db, parallel);
  PrintListenerReport(options.listener, rows, corpus, options.listener_bands, levels_db);
}

int Run(const Options& options) {
  CorpusLoad load = LoadCorpus(options.corpus_folder);
  if (!load.ok) {
    std::fprintf(stderr, "codec_bench: %s\n", load.error.c_str());
    return 1;
  }
  const Corpus& corpus = load.corpus;
  const bool full_band = !options.listener.empty() &&
                         std::ranges::find(options.listener_bands, ListeningBand::kFull) != options.listener_bands.end();
  const std::vector<Codec> codecs = MakeCodecs(options.quick, !options.quick || full_band);
  if (options.only_listener) {
    PrintListenerFigures(options, codecs, corpus);
    return 0;
  }
  std::vector<EncodedCorpus> encoded;
  std::vector<DecodedVariant> decoded = DecodeForScoring(codecs, corpus, encoded);
  TimeCodecs(codecs, corpus, encoded, options.runs, decoded);
  std::fprintf(stderr, "codec_bench: scoring\n");
  const CorpusReference reference(corpus);
  std::vector<double> delays;
  std::vector<ReportRow> rows = ScoreAll(decoded, reference, delays);
  std::fprintf(stderr, "codec_bench: coding and scoring at input levels below 0 dB\n");
  ScoreQuieterLevels(codecs, corpus, delays, rows);
  std::optional<SilenceCheck> silence;
#ifdef BENCH_WITH_OUR_CODEC
  silence = CheckOurSilence();
#endif
  PrintReport(RunDescription{.corpus_folder = options.corpus_folder,
                             .files = corpus.files.size(),
                             .seconds = corpus.Seconds(),
                             .runs = options.runs},
              rows, silence);
  WriteOurSpectrogram(corpus, decoded, reference);
  if (!options.listener.empty()) PrintListenerFigures(options, codecs, corpus);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Run(*options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "codec_bench: %s\n", error.what());
    return 1;
  }
}
