/*
 * Scores a decoded variant against the corpus it was made from and turns the results into report
 * rows. CorpusReference prepares the input speech once, at 8000 Hz and at 22050 Hz.
 * FindDelaySeconds then finds one delay for the whole variant, which ScoreVariant uses to align
 * the outputs before scoring them; it also calls ScoreNoiseToMask and joins those figures to its
 * rows by label. Outputs, voices and reference signals are matched by index alone, so the decoded
 * outputs must be in corpus order.
 */
#include "variant_scoring.h"

#include <cmath>
#include <map>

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
// At 22050 Hz the two limits become lags of -441 and 2205 samples.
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
  // One finder takes in every file, so the result is a single delay for the variant and not one
  // per file.
  DelayFinder finder(std::lround(kEarliestSeconds * kOutputRate), std::lround(kLatestSeconds * kOutputRate));
  const Resampler up(rate, kOutputRate);
  for (std::size_t i = 0; i < decoded.outputs.size(); ++i) {
    const std::vector<double> output(decoded.outputs[i].begin(), decoded.outputs[i].end());
    if (rate == kOutputRate) {
      finder.Add(reference.at_output_rate[i], output);
    } else {
      // The reference here is at 22050 Hz, so an output at another rate is brought up before the
      // two are correlated.
      finder.Add(reference.at_output_rate[i], up.Run(output, up.OutputLengthFor(output.size())));
    }
  }
  // From samples at 22050 Hz to seconds: a lag of 441 is 0.02 s, positive when the output comes
  // after the reference.
  return finder.BestLag() / kOutputRate;
}

CorpusReference::CorpusReference(const Corpus& corpus) {
  // With equal rates only the filter acts, which gives the reference the same band limit as the
  // aligned outputs it is compared with.
  const Resampler band_limit(kSpeechRate, kSpeechRate);
  const Resampler up(kSpeechRate, kOutputRate);
  for (const CorpusFile& file : corpus.files) {
    voices.push_back(file.voice);
    speech.push_back(band_limit.Run(file.speech, file.speech.size()));
    // Made from the file's own speech and not from the band-limited copy, so the signal is
    // filtered once and not twice.
    at_output_rate.push_back(up.Run(file.speech, up.OutputLengthFor(file.speech.size())));
  }
  // Made once speech holds every file, since each refers into it.
  files.reserve(speech.size());
  for (const std::vector<double>& input : speech) files.emplace_back(input);
}

namespace {

// Scores pooled over the corpus and over each voice.
struct PooledScores {
  ScoreAccumulator all;
  // Ordered by voice name, which is also the order of the voices in a report row.
  std::map<std::string, ScoreAccumulator> by_voice;
  void Add(const std::string& voice, const ScoringReference& reference, std::span<const double> degraded) {
    all.Add(reference, degraded);
    by_voice[voice].Add(reference, degraded);
  }
};

// The reference returned points into rows and holds only until the next row is added, so callers
// fill in their extra fields at once.
ReportRow& AddRow(std::vector<ReportRow>& rows, const DecodedVariant& decoded, const RowLabel& label,
                  const PooledScores& scores) {
  ReportRow& row = rows.emplace_back();
  row.codec = decoded.codec;
  row.label = label.label;
  row.role = label.role;
  row.scores = scores.all.Result();
  for (const auto& [voice, accumulator] : scores.by_voice) row.by_voice.push_back({voice, accumulator.Result(), {}});
  return row;
}

}  // namespace

// The rows come out in a fixed order: direct, plain 8-bit, then fixed filters, each present only
// if the decoder has that option. delay_seconds is the output's lag behind the input, as
// FindDelaySeconds gives it.
std::vector<ReportRow> ScoreVariant(const DecodedVariant& decoded, const CorpusReference& reference,
                                    double delay_seconds) {
  const DecoderVariant& decoder = *decoded.decoder;
  const std::vector<std::vector<double>> outputs = ToDouble(decoded.outputs);
  // Resampled to 8000 Hz at the codec's delay: aligned to a fraction of a
  // sample, and band-limited like the reference.
  const Resampler aligner(decoder.output_rate, kSpeechRate, delay_seconds);

  PooledScores direct_scores, plain_scores, filtered_scores;
  HissMeter direct_hiss;
  HissMeter plain_hiss;
  // The plain 8-bit stage takes 8000 Hz input, so it is scored only for decoders with that output
  // rate. From here on, whether the optional holds a value is the test for this path.
  const bool score_plain = decoder.plain && decoder.output_rate == kSpeechRate;
  const std::optional<PlainEightBit> plain = score_plain ? std::optional<PlainEightBit>(std::in_place) : std::nullopt;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const ScoringReference& file = reference.files[i];
    const std::string& voice = reference.voices[i];
    // Asking for the reference's length makes the two signals match sample by sample, whatever
    // length the decoder gave.
    const std::vector<double> aligned = aligner.Run(outputs[i], file.speech.size());
    direct_scores.Add(voice, file, aligned);
    // Hiss is measured on the output as decoded, because the aligned copy at 8000 Hz has lost
    // everything above 4 kHz.
    if (decoder.output_rate == kOutputRate) direct_hiss.Add(outputs[i], file.speech);
    if (plain) {
      // The input is already aligned, so the delay must not be applied again on the way back to
      // 8000 Hz.
      const std::vector<double> eight_bit = plain->Output(aligned);
      plain_scores.Add(voice, file, plain->BackToSpeechRate(eight_bit, file.speech.size()));
      plain_hiss.Add(eight_bit, file.speech);
    }
    if (decoder.fixed_filters) {
      // The filters are applied to the reference, not to the output, so this score leaves out the
      // change the filters themselves explain and counts what remains.
      const std::vector<double> filtered = decoder.fixed_filters->apply(file.speech);
      filtered_scores.Add(voice, ScoringReference(filtered), aligned);
    }
  }

  const std::vector<LabelledNoiseToMask> nmr = ScoreNoiseToMask(decoded, reference, delay_seconds);
  std::vector<ReportRow> rows;
  if (decoder.direct) {
    ReportRow& row = AddRow(rows, decoded, *decoder.direct, direct_scores);
    row.bit_rate_kbps = decoded.bit_rate_kbps;
    row.delay_ms = 1000.0 * delay_seconds;
    row.encode_ms_per_second = decoded.encode_ms_per_second;
    row.decode_ms_per_second = decoded.decode_ms_per_second;
    if (decoder.output_rate == kOutputRate) row.hiss_db = direct_hiss.LevelDb();
  }
  if (plain) AddRow(rows, decoded, *decoder.plain, plain_scores).hiss_db = plain_hiss.LevelDb();
  if (decoder.fixed_filters) {
    AddRow(rows, decoded, decoder.fixed_filters->label, filtered_scores).delay_ms = 1000.0 * delay_seconds;
  }
  for (ReportRow& row : rows) {
    // Labels are the only link between rows and figures. A row with no figure of its label keeps
    // an empty list, and two figures sharing a label would both be added, so labels within a
    // decoder need to differ.
    for (const LabelledNoiseToMask& figure : nmr) {
      if (figure.label != row.label) continue;
      row.nmr.push_back(figure.nmr);
      for (VoiceFigures& voice : row.by_voice) {
        // The lookup throws if the voice is missing; it is found because both sides were filled
        // from the same files and the same list of voices.
        voice.nmr = figure.by_voice.at(voice.voice).nmr;
        voice.levels.push_back(figure.by_voice.at(voice.voice));
      }
    }
  }
  return rows;
}

// The meter compares signals at 22050 Hz. An output already at that rate is left untouched and the
// reference is delayed to match it; one at 8000 Hz is aligned first and then brought up, directly
// or through the plain 8-bit stage.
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
  struct VoiceMeters {
    NoiseToMaskMeter nmr;
    HissMeter hiss;
    // Starts at a higher frequency than the meter above, which keeps its default start.
    HissMeter top_hiss{kTopBandStartHz};
  };
  struct Pooled {
    NoiseToMaskMeter all;
    std::map<std::string, VoiceMeters> by_voice;
    void Add(const std::string& voice, std::span<const double> ref, std::span<const double> degraded) {
      all.Add(ref, degraded);
      by_voice[voice].nmr.Add(ref, degraded);
    }
    // output: a 22050 Hz output as it is; speech: its input at 8000 Hz.
    void AddHiss(const std::string& voice, std::span<const double> output, std::span<const double> speech) {
      by_voice[voice].hiss.Add(output, speech);
      by_voice[voice].top_hiss.Add(output, speech);
    }
    // has_hiss must be false when AddHiss was not called; the hiss fields then stay as they were
    // and the unfed meters are not read.
    LabelledNoiseToMask Result(const std::string& label, bool has_hiss) const {
      LabelledNoiseToMask figure{label, all.Result(), {}};
      for (const auto& [voice, meters] : by_voice) {
        LevelNoise& noise = figure.by_voice[voice];
        noise.nmr = meters.nmr.Result();
        if (has_hiss) {
          noise.hiss_db = meters.hiss.LevelDb();
          noise.top_hiss_db = meters.top_hiss.LevelDb();
        }
      }
      return figure;
    }
  } direct, through_plain;
  for (std::size_t i = 0; i < decoded.outputs.size(); ++i) {
    const std::vector<double> output(decoded.outputs[i].begin(), decoded.outputs[i].end());
    const std::vector<double>& speech = reference.speech[i];
    const std::string& voice = reference.voices[i];
    if (full_rate) {
      direct.Add(voice, reference_to_output.Run(speech, up.OutputLengthFor(speech.size())), output);
      direct.AddHiss(voice, output, speech);
      // Nothing is lost by skipping the rest, as the plain path exists only for 8000 Hz outputs.
      continue;
    }
    const std::vector<double> aligned = aligner.Run(output, speech.size());
    if (decoder.direct) {
      // The aligned output is as long as the speech, so both signals have the same length at 22050
      // Hz.
      direct.Add(voice, reference.at_output_rate[i], up.Run(aligned, up.OutputLengthFor(aligned.size())));
    }
    if (plain) through_plain.Add(voice, reference.at_output_rate[i], plain->Output(aligned));
  }
  std::vector<LabelledNoiseToMask> figures;
  if (decoder.direct) figures.push_back(direct.Result(decoder.direct->label, full_rate));
  // No hiss was gathered on this path; ScoreVariant measures it for the plain row with its own
  // meter.
  if (plain) figures.push_back(through_plain.Result(decoder.plain->label, false));
  return figures;
}

}  // namespace bench
