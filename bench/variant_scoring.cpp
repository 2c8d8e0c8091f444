#include "variant_scoring.h"

#include <cmath>

#include "delay_finder.h"
#include "eight_bit.h"
#include "hiss_meter.h"
#include "resampler.h"
#include "sample_rates.h"

namespace bench {
namespace {

// Delays searched: from a 20 ms lead (an output stage may compensate more
// than its filter's delay) to a 100 ms lag.
constexpr double kEarliestSeconds = -0.020;
constexpr double kLatestSeconds = 0.100;

std::vector<std::vector<double>> ToDouble(const std::vector<std::vector<std::int16_t>>& outputs) {
  std::vector<std::vector<double>> converted;
  converted.reserve(outputs.size());
  for (const auto& output : outputs) converted.emplace_back(output.begin(), output.end());
  return converted;
}

}  // namespace

// Searched at 22050 Hz whatever the output's rate, so that a delay of a
// fraction of an 8 kHz sample is found as well.
double FindDelaySeconds(const DecodedVariant& decoded, const CorpusReference& reference) {
  const int rate = decoded.decoder->output_rate;
  DelayFinder finder(std::lround(kEarliestSeconds * kOutputRate), std::lround(kLatestSeconds * kOutputRate));
  const Resampler up(rate, kOutputRate);
  for (std::size_t i = 0; i < decoded.outputs.size(); ++i) {
    const std::vector<double> output(decoded.outputs[i].begin(), decoded.outputs[i].end());
    if (rate == kOutputRate) {
      finder.Add(reference.at_output_rate[i], output);
    } else {
      finder.Add(reference.at_output_rate[i], up.Run(output, up.OutputLengthFor(output.size())));
    }
  }
  return finder.BestLag() / kOutputRate;
}

CorpusReference::CorpusReference(const Corpus& corpus) {
  const Resampler band_limit(kSpeechRate, kSpeechRate);
  const Resampler up(kSpeechRate, kOutputRate);
  for (const CorpusFile& file : corpus.files) {
    speech.push_back(band_limit.Run(file.speech, file.speech.size()));
    at_output_rate.push_back(up.Run(file.speech, up.OutputLengthFor(file.speech.size())));
  }
  // Made once speech holds every file, since each refers into it.
  files.reserve(speech.size());
  for (const std::vector<double>& input : speech) files.emplace_back(input);
}

std::vector<ReportRow> ScoreVariant(const DecodedVariant& decoded, const CorpusReference& reference,
                                    double delay_seconds) {
  const DecoderVariant& decoder = *decoded.decoder;
  const std::vector<std::vector<double>> outputs = ToDouble(decoded.outputs);
  // Resampled to 8000 Hz at the codec's delay: aligned to a fraction of a
  // sample, and band-limited like the reference.
  const Resampler aligner(decoder.output_rate, kSpeechRate, delay_seconds);

  ScoreAccumulator direct_scores;
  HissMeter direct_hiss;
  ScoreAccumulator plain_scores;
  HissMeter plain_hiss;
  const bool score_plain = decoder.plain && decoder.output_rate == kSpeechRate;
  const std::optional<PlainEightBit> plain = score_plain ? std::optional<PlainEightBit>(std::in_place) : std::nullopt;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const ScoringReference& file = reference.files[i];
    const std::vector<double> aligned = aligner.Run(outputs[i], file.speech.size());
    direct_scores.Add(file, aligned);
    if (decoder.output_rate == kOutputRate) direct_hiss.Add(outputs[i], file.speech);
    if (plain) {
      const std::vector<double> eight_bit = plain->Output(aligned);
      plain_scores.Add(file, plain->BackToSpeechRate(eight_bit, file.speech.size()));
      plain_hiss.Add(eight_bit, file.speech);
    }
  }

  const std::vector<LabelledNoiseToMask> nmr = ScoreNoiseToMask(decoded, reference, delay_seconds);
  std::vector<ReportRow> rows;
  if (decoder.direct) {
    ReportRow& row = rows.emplace_back();
    row.codec = decoded.codec;
    row.label = decoder.direct->label;
    row.role = decoder.direct->role;
    row.scores = direct_scores.Result();
    row.bit_rate_kbps = decoded.bit_rate_kbps;
    row.delay_ms = 1000.0 * delay_seconds;
    row.encode_ms_per_second = decoded.encode_ms_per_second;
    row.decode_ms_per_second = decoded.decode_ms_per_second;
    if (decoder.output_rate == kOutputRate) row.hiss_db = direct_hiss.LevelDb();
  }
  if (plain) {
    ReportRow& row = rows.emplace_back();
    row.codec = decoded.codec;
    row.label = decoder.plain->label;
    row.role = decoder.plain->role;
    row.scores = plain_scores.Result();
    row.hiss_db = plain_hiss.LevelDb();
  }
  for (ReportRow& row : rows) {
    for (const LabelledNoiseToMask& figure : nmr) {
      if (figure.label == row.label) row.nmr.push_back(figure.nmr);
    }
  }
  return rows;
}

std::vector<LabelledNoiseToMask> ScoreNoiseToMask(const DecodedVariant& decoded, const CorpusReference& reference,
                                                  double delay_seconds) {
  const DecoderVariant& decoder = *decoded.decoder;
  const bool full_rate = decoder.output_rate == kOutputRate;
  const Resampler aligner(decoder.output_rate, kSpeechRate, delay_seconds);
  // A 22050 Hz output keeps everything above 4 kHz: the reference is moved
  // to it instead.
  const Resampler reference_to_output(kSpeechRate, kOutputRate, -delay_seconds);
  const Resampler up(kSpeechRate, kOutputRate);
  const bool score_plain = decoder.plain && decoder.output_rate == kSpeechRate;
  const std::optional<PlainEightBit> plain = score_plain ? std::optional<PlainEightBit>(std::in_place) : std::nullopt;
  NoiseToMaskMeter direct, through_plain;
  for (std::size_t i = 0; i < decoded.outputs.size(); ++i) {
    const std::vector<double> output(decoded.outputs[i].begin(), decoded.outputs[i].end());
    const std::vector<double>& speech = reference.speech[i];
    if (full_rate) {
      direct.Add(reference_to_output.Run(speech, up.OutputLengthFor(speech.size())), output);
      continue;
    }
    const std::vector<double> aligned = aligner.Run(output, speech.size());
    if (decoder.direct) direct.Add(reference.at_output_rate[i], up.Run(aligned, up.OutputLengthFor(aligned.size())));
    if (plain) through_plain.Add(reference.at_output_rate[i], plain->Output(aligned));
  }
  std::vector<LabelledNoiseToMask> figures;
  if (decoder.direct) figures.push_back({decoder.direct->label, direct.Result()});
  if (plain) figures.push_back({decoder.plain->label, through_plain.Result()});
  return figures;
}

}  // namespace bench
