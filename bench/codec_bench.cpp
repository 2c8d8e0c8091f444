// codec_bench: our speech codec beside the reference codecs over a corpus of
// 8000 Hz speech: bit rate, quality scores and CPU time per second of audio.
//   codec_bench [corpus folder, default corpus/eval] [--runs N, default 5]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "codec_run.h"
#include "corpus.h"
#include "cpu_time.h"
#include "input_anchor.h"
#include "our_codec.h"
#include "reference_codecs.h"
#include "report.h"
#include "variant_scoring.h"

namespace {

using namespace bench;

struct Options {
  std::string corpus_folder = "corpus/eval";
  int runs = 5;
};

constexpr const char* kUsage = "usage: codec_bench [corpus folder] [--runs N]\n";

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  bool have_folder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      char* end = nullptr;
      const long runs = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || runs < 1 || runs > 100) return std::nullopt;
      options.runs = static_cast<int>(runs);
    } else if (!argument.starts_with("-") && !have_folder) {
      options.corpus_folder = argument;
      have_folder = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::vector<Codec> MakeCodecs() {
  std::vector<Codec> codecs;
#ifdef BENCH_WITH_OUR_CODEC
  codecs.push_back(MakeOurCodec());
#endif
  codecs.push_back(MakeG729aCodec());
  codecs.push_back(MakeSpeexCodec());
  codecs.push_back(MakeOpusCodec());
  codecs.push_back(MakeCodec2Codec());
  Codec anchor = MakeInputAnchor();
#ifdef BENCH_WITH_OUR_CODEC
  anchor.decoders.push_back(OurOutputStageOnInput());
#endif
  codecs.push_back(std::move(anchor));
  return codecs;
}

// Runs every codec over the corpus, one after another on this thread alone,
// so that the process CPU time of each run is that codec's.
std::vector<DecodedVariant> RunCodecs(const std::vector<Codec>& codecs, const Corpus& corpus, int runs) {
  std::vector<DecodedVariant> decoded;
  for (const Codec& codec : codecs) {
    std::fprintf(stderr, "codec_bench: running %s\n", codec.name.c_str());
    EncodedCorpus encoded;
    const auto encode = [&] { encoded = EncodeCorpus(codec, corpus); };
    std::optional<double> encode_ms;
    if (codec.anchor) {
      encode();
    } else {
      encode_ms = 1000.0 * MedianCpuSeconds(runs, encode) / encoded.seconds;
    }
    for (const DecoderVariant& decoder : codec.decoders) {
      DecodedVariant& variant = decoded.emplace_back();
      variant.codec = codec.name;
      variant.decoder = &decoder;
      const auto decode = [&] { variant.outputs = DecodeCorpus(decoder, encoded); };
      if (codec.anchor) {
        decode();
      } else {
        variant.bit_rate_kbps = 8.0 * static_cast<double>(encoded.bytes) / encoded.seconds / 1000.0;
        variant.encode_ms_per_second = encode_ms;
        variant.decode_ms_per_second = 1000.0 * MedianCpuSeconds(runs, decode) / encoded.seconds;
      }
    }
  }
  return decoded;
}

// Scoring takes no part in the timing, so the variants are scored side by side.
std::vector<ReportRow> ScoreAll(const std::vector<DecodedVariant>& decoded, const CorpusReference& reference) {
  std::vector<std::future<std::vector<ReportRow>>> pending;
  for (const DecodedVariant& variant : decoded) {
    pending.push_back(std::async(std::launch::async, [&variant, &reference] { return ScoreVariant(variant, reference); }));
  }
  std::vector<ReportRow> rows;
  for (auto& result : pending) {
    for (ReportRow& row : result.get()) rows.push_back(std::move(row));
  }
  return rows;
}

int Run(const Options& options) {
  CorpusLoad load = LoadCorpus(options.corpus_folder);
  if (!load.ok) {
    std::fprintf(stderr, "codec_bench: %s\n", load.error.c_str());
    return 1;
  }
  const Corpus& corpus = load.corpus;
  const std::vector<Codec> codecs = MakeCodecs();
  const std::vector<DecodedVariant> decoded = RunCodecs(codecs, corpus, options.runs);
  std::fprintf(stderr, "codec_bench: scoring\n");
  const CorpusReference reference(corpus);
  const std::vector<ReportRow> rows = ScoreAll(decoded, reference);
  std::optional<SilenceCheck> silence;
#ifdef BENCH_WITH_OUR_CODEC
  silence = CheckOurSilence();
#endif
  PrintReport(RunDescription{.corpus_folder = options.corpus_folder,
                             .files = corpus.files.size(),
                             .seconds = corpus.Seconds(),
                             .runs = options.runs},
              rows, silence);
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
