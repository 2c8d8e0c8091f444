/*
 * Turns finished result rows into a plain-text report on standard output; nothing is scored here,
 * only compared and formatted. PrintReport drives it: the tables over the whole corpus come first,
 * then the silence check, the figures per voice and per level, the targets and the legend. The
 * helpers read the rows by const reference and share no changing state, so their order sets only
 * the order of the text. Rows are picked by role, and by codec name where the role is not enough,
 * and are held as pointers into the caller's vector. A missing figure in a table shows as a dash.
 */
#include "report.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "hiss_meter.h"
#include "loudness_distortion.h"
#include "segmental_snr.h"

namespace bench {
namespace {

// Compared with ReportRow::codec to find this codec's rows, so it must match the name the codec
// was entered under, letter for letter; otherwise the targets and its lines per voice drop out of
// the report.
constexpr const char* kG729a = "G.729A";
// Our encode plus pipeline decode may take at most this share of G.729A's time.
constexpr double kSpeedTarget = 0.8;

// Takes the name from the first matching line of /proc/cpuinfo, so a machine with unlike cores
// shows one of them. Where the file cannot be opened, the loop never runs and the fallback name
// stays. The thread count may read 0, which the standard library returns when it cannot tell.
std::string MachineDescription() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  std::string model = "unknown processor";
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
      // Steps over the colon and the blank after it: "model name : X" gives "X".
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " hardware threads";
}

// Gives the dash for an absent value, so that a column can be printed as a string at a fixed width
// whether or not there is a figure. snprintf cuts off a text that would not fit the buffer.
std::string Figure(const std::optional<double>& value, int decimals) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// One line per row, in the order given. The widths in the two header lines and in the row format
// are the same ten columns, so a change to one has to be made in all three.
void PrintTable(const std::vector<ReportRow>& rows) {
  std::printf("%-33s %6s %6s %7s %6s %8s %9s %7s %7s %7s\n", "", "rate", "delay", "segSNR", "LSD", "loudness",
              "hiss", "encode", "decode", "enc+dec");
  std::printf("%-33s %6s %6s %7s %6s %8s %9s %7s %7s %7s\n", "", "kbit/s", "ms", "dB", "dB", "sone", ">4.5k dB",
              "ms/s", "ms/s", "ms/s");
  // The heading comes once, before the first anchor, and nothing closes it: rows that are not
  // anchors have to come before the anchors or they would be read as part of that group.
  bool anchors_started = false;
  for (const ReportRow& row : rows) {
    if (row.role == RowRole::kAnchor && !anchors_started) {
      std::printf("anchors (no codec):\n");
      anchors_started = true;
    }
    // The sum exists only when both times do; with one of them missing the column shows a dash,
    // not a half total that would look fast.
    std::optional<double> total;
    if (row.encode_ms_per_second && row.decode_ms_per_second) {
      total = *row.encode_ms_per_second + *row.decode_ms_per_second;
    }
    std::printf("%-33s %6s %6s %7.2f %6.2f %8.3f %9s %7s %7s %7s\n", row.label.c_str(),
                Figure(row.bit_rate_kbps, 2).c_str(), Figure(row.delay_ms, 2).c_str(), row.scores.segmental_snr_db,
                row.scores.log_spectral_distortion_db, row.scores.loudness_distortion_sone,
                Figure(row.hiss_db, 1).c_str(), Figure(row.encode_ms_per_second, 2).c_str(),
                Figure(row.decode_ms_per_second, 2).c_str(), Figure(total, 2).c_str());
  }
}

// Two blocks of columns, speech and pauses, each with one column per entry of kInputLevelsDb,
// followed by the split of the speech figure at the first level into low and high bands.
void PrintNoiseToMask(const std::vector<ReportRow>& rows) {
  std::printf("\nNoise-to-mask ratio over 0-11025 Hz, dB (lower is better; 0: noise at the edge of audibility),\n"
              "a full-scale sine played at %.0f dB SPL, the input recorded at each level:\n",
              kFullScaleSineDbSpl);
  std::printf("%-33s %27s   %27s   %13s\n", "", "speech frames", "pause frames", "speech, 0 dB");
  std::printf("%-33s", "");
  // The level headings are printed twice, once above the speech block and once above the pause
  // block, with the same gap after each as the rows use.
  for (int part = 0; part < 2; ++part) {
    for (double level : kInputLevelsDb) std::printf(" %6.0f", level);
    std::printf("  ");
  }
  std::printf(" %6s %6s\n", "<3.7k", ">3.7k");
  for (const ReportRow& row : rows) {
    // Rows not scored at every level are left out, since their figures would slide under the wrong
    // level headings. The check also makes sure that front() below has an entry to read.
    if (row.nmr.size() != kInputLevelsDb.size()) continue;
    std::printf("%-33s", row.label.c_str());
    for (const NoiseToMask& level : row.nmr) std::printf(" %6.1f", level.speech_db);
    std::printf("  ");
    for (const NoiseToMask& level : row.nmr) std::printf(" %6.1f", level.pause_db);
    // The header calls this pair 0 dB, so the first entry of nmr has to be the one for the input
    // at its own level.
    std::printf("   %6.1f %6.1f\n", row.nmr.front().speech_low_db, row.nmr.front().speech_high_db);
  }
}

// Returns the first match in row order, or nullptr. The pointer leads into rows, so it holds only
// as long as that vector lives and is not resized.
const ReportRow* FindRow(const std::vector<ReportRow>& rows, const std::function<bool(const ReportRow&)>& wanted) {
  for (const ReportRow& row : rows) {
    if (wanted(row)) return &row;
  }
  return nullptr;
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

// Ours against one other row on the three scores; true when ours is at
// least as good on all three (strictly better when strict).
bool Compare(const ReportRow& ours, const ReportRow& other, bool strict) {
  // Differences are ours minus the other's, so the good sign depends on the score: plus for
  // segSNR, minus for LSD and loudness. The line is printed whatever the outcome, and callers that
  // want only the figures ignore the result.
  const Scores& a = ours.scores;
  const Scores& b = other.scores;
  std::printf("    segSNR %+.2f dB, LSD %+.2f dB, loudness %+.3f sone (ours minus %s)\n",
              a.segmental_snr_db - b.segmental_snr_db, a.log_spectral_distortion_db - b.log_spectral_distortion_db,
              a.loudness_distortion_sone - b.loudness_distortion_sone, other.label.c_str());
  if (strict) {
    return a.segmental_snr_db > b.segmental_snr_db && a.log_spectral_distortion_db < b.log_spectral_distortion_db &&
           a.loudness_distortion_sone < b.loudness_distortion_sone;
  }
  // No tolerance here: a score that is worse by less than the printed decimals still makes the
  // result false, even though the line shows a difference of zero.
  return a.segmental_snr_db >= b.segmental_snr_db && a.log_spectral_distortion_db <= b.log_spectral_distortion_db &&
         a.loudness_distortion_sone <= b.loudness_distortion_sone;
}

// Ours at or below other on the noise-to-mask ratio at every level, in
// speech and in pauses (within 0.05 dB, the rounding of the figures).
bool NoLouderNoise(const ReportRow& ours, const ReportRow& other) {
  // met starts as the check that both rows have the same number of levels, and guards all three
  // loops: when the counts differ, no figure is printed, nothing is read past the end, and the
  // result is false.
  bool met = ours.nmr.size() == other.nmr.size();
  std::printf("    ours minus %s, speech:", other.label.c_str());
  for (std::size_t l = 0; l < ours.nmr.size() && met; ++l) std::printf(" %+.1f", ours.nmr[l].speech_db - other.nmr[l].speech_db);
  std::printf(" dB; pauses:");
  for (std::size_t l = 0; l < ours.nmr.size() && met; ++l) std::printf(" %+.1f", ours.nmr[l].pause_db - other.nmr[l].pause_db);
  std::printf(" dB\n");
  // Printing is over by now, so this loop may stop at the first level that fails. With speech at
  // -3.00 dB against -3.04 dB the test is -3.00 <= -2.99, which still passes.
  for (std::size_t l = 0; l < ours.nmr.size() && met; ++l) {
    met = ours.nmr[l].speech_db <= other.nmr[l].speech_db + 0.05 && ours.nmr[l].pause_db <= other.nmr[l].pause_db + 0.05;
  }
  return met;
}

// Per voice and level: ours with no more hiss than other (above 4.5 kHz and
// above 8 kHz, within 0.05 dB, the rounding of the figures) and pauses
// within 1 dB of its.
bool NoMoreHiss(const ReportRow& ours, const ReportRow& other) {
  // Voices are paired by index, not by name, so both rows must list them in the same order.
  // Unequal counts fail before anything is printed.
  if (ours.by_voice.size() != other.by_voice.size()) return false;
  bool met = true;
  for (std::size_t v = 0; v < ours.by_voice.size(); ++v) {
    const std::vector<LevelNoise>& a = ours.by_voice[v].levels;
    const std::vector<LevelNoise>& b = other.by_voice[v].levels;
    // Both lists must cover every input level, or the pairs below would not be of the same level.
    // This leaves at once, so the voices after this one are not printed.
    if (a.size() != kInputLevelsDb.size() || b.size() != a.size()) return false;
    std::printf("    %-14s hiss:", ours.by_voice[v].voice.c_str());
    // The 0.0 put in for a missing figure serves the printout alone; the verdict below tests the
    // optionals themselves.
    for (std::size_t l = 0; l < a.size(); ++l) std::printf(" %+.1f", a[l].hiss_db.value_or(0.0) - b[l].hiss_db.value_or(0.0));
    std::printf("; top band:");
    for (std::size_t l = 0; l < a.size(); ++l) {
      std::printf(" %+.1f", a[l].top_hiss_db.value_or(0.0) - b[l].top_hiss_db.value_or(0.0));
    }
    std::printf("; pauses:");
    for (std::size_t l = 0; l < a.size(); ++l) std::printf(" %+.1f", a[l].nmr.pause_db - b[l].nmr.pause_db);
    std::printf(" dB\n");
    for (std::size_t l = 0; l < a.size(); ++l) {
      // A missing hiss figure on either side fails the target. The presence tests must stay ahead
      // of the dereferences, as && stops at the first false one. met is carried along without
      // leaving the loop, so every remaining voice is still printed after a failure. For the
      // pauses, -10.0 dB against -10.8 dB passes, since -10.0 <= -9.8.
      met = met && a[l].hiss_db && b[l].hiss_db && a[l].top_hiss_db && b[l].top_hiss_db &&
            *a[l].hiss_db <= *b[l].hiss_db + 0.05 && *a[l].top_hiss_db <= *b[l].top_hiss_db + 0.05 &&
            a[l].nmr.pause_db <= b[l].nmr.pause_db + 1.0;
    }
  }
  return met;
}

// Judges our rows against plain rounding and against G.729A's time, with verdicts, then sets the
// core beside the references without one. Each comparison prints its own figures first, and the
// verdict line follows because Verdict takes the value returned after that printing.
void PrintTargets(const std::vector<ReportRow>& rows) {
  const auto role = [&](RowRole wanted) {
    return FindRow(rows, [wanted](const ReportRow& r) { return r.role == wanted; });
  };
  const ReportRow* core = role(RowRole::kOursCore);
  const ReportRow* pipeline = role(RowRole::kOursPipeline);
  const ReportRow* pipeline_plain = role(RowRole::kOursPipelinePlain);
  // The reference role is shared by several codecs, so the name is needed too; the other rows are
  // found by role alone.
  const ReportRow* g729a =
      FindRow(rows, [](const ReportRow& r) { return r.role == RowRole::kReference && r.codec == kG729a; });
  const ReportRow* g729a_fair = role(RowRole::kReferenceFiltered);
  const ReportRow* core_fair = role(RowRole::kOursCoreFiltered);
  // Without these three there is nothing to judge, and the heading is left out too. The remaining
  // rows are optional and are tested where they are used.
  if (core == nullptr || pipeline == nullptr || g729a == nullptr) return;

  std::printf("\nTargets:\n");
  if (pipeline_plain != nullptr) {
    std::printf("  8-bit stage: noise-to-mask ratio at or below plain rounding of the same synthesis, every level:\n");
    std::printf("    -> %s\n", Verdict(NoLouderNoise(*pipeline, *pipeline_plain)));
    std::printf("  8-bit stage: hiss at or below plain rounding of the same synthesis, pauses within 1 dB of it,\n"
                "  every voice and level (ours minus ours: pipeline, plain rounding, at each level):\n");
    std::printf("    -> %s\n", Verdict(NoMoreHiss(*pipeline, *pipeline_plain)));
    std::printf("  in-band scores of the 8-bit stage against plain rounding of the same synthesis:\n");
    // The result is dropped: these scores are shown for information and carry no verdict.
    Compare(*pipeline, *pipeline_plain, false);
  }
  // All four times must be there, otherwise the whole speed target is passed over with no verdict.
  if (core->encode_ms_per_second && pipeline->decode_ms_per_second && g729a->encode_ms_per_second &&
      g729a->decode_ms_per_second) {
    // The encoder's time comes from the core row and the decoder's from the pipeline row, so that
    // the 8-bit stage is counted in ours.
    const double ours = *core->encode_ms_per_second + *pipeline->decode_ms_per_second;
    const double theirs = *g729a->encode_ms_per_second + *g729a->decode_ms_per_second;
    std::printf("  encode + decode (8-bit stage included) at most %.0f%% of G.729A's CPU time:\n",
                100.0 * kSpeedTarget);
    // With ours at 6.0 ms/s and G.729A at 8.0 ms/s this prints 75%, and the target is met because
    // 6.0 <= 0.8 * 8.0 = 6.4.
    std::printf("    ours %.2f ms/s, G.729A %.2f ms/s (ours takes %.0f%% of its time)\n    -> %s\n", ours, theirs,
                100.0 * ours / theirs, Verdict(ours <= kSpeedTarget * theirs));
  }

  // These scores rank no codec: each answers a narrower question (see the
  // legend), and each can be fooled by a change a listener would not hear
  // as better (a level, a phase, a tilt). The listener model ranks.
  std::printf("\nThe core against G.729A on the home-made scores (no verdict: codecs are ranked by the listener\n"
              "model, --listener; these say where the two differ):\n");
  Compare(*core, *g729a, false);
  // Shown only when both filtered rows exist, so that each side is measured against its own
  // filtered input; one filtered row beside one unfiltered would compare unlike things.
  if (g729a_fair != nullptr && core_fair != nullptr) {
    std::printf("  both scored against the input through their own high-pass filters:\n");
    Compare(*core_fair, *g729a_fair, false);
  }
  std::printf("  noise-to-mask ratio of the 16-bit outputs, every level:\n");
  // Called for the line it prints; the result is not used, as this part gives no verdict.
  NoLouderNoise(*core, *g729a);
  // The voices are paired by index, which needs equal counts and the same order in both rows. The
  // name printed is that of our row.
  if (core->by_voice.size() == g729a->by_voice.size() && !core->by_voice.empty()) {
    std::printf("  per voice (ours minus G.729A):\n");
    for (std::size_t v = 0; v < core->by_voice.size(); ++v) {
      const VoiceFigures& a = core->by_voice[v];
      const VoiceFigures& b = g729a->by_voice[v];
      std::printf("    %-14s segSNR %+.2f dB, LSD %+.2f dB, loudness %+.3f sone, NMR %+.1f dB\n", a.voice.c_str(),
                  a.scores.segmental_snr_db - b.scores.segmental_snr_db,
                  a.scores.log_spectral_distortion_db - b.scores.log_spectral_distortion_db,
                  a.scores.loudness_distortion_sone - b.scores.loudness_distortion_sone, a.nmr.speech_db - b.nmr.speech_db);
    }
  }

  std::printf("  core against each reference as it is:\n");
  // Goes through every reference, so G.729A, already compared above, appears here again among the
  // others.
  for (const ReportRow& row : rows) {
    if (row.role == RowRole::kReference) Compare(*core, row, false);
  }
}

// Per voice: the rows that the held-out speakers are judged by.
void PrintVoices(const std::vector<ReportRow>& rows) {
  // Keeps pointers in row order, which becomes the order of the lines within each voice.
  std::vector<const ReportRow*> shown;
  for (const ReportRow& row : rows) {
    const bool g729a = row.codec == kG729a && (row.role == RowRole::kReference || row.role == RowRole::kReferenceFiltered ||
                                               row.role == RowRole::kReferencePlain);
    const bool ours = row.role == RowRole::kOursCore || row.role == RowRole::kOursCoreFiltered ||
                      row.role == RowRole::kOursPipeline || row.role == RowRole::kOursPipelinePlain;
    if (g729a || ours) shown.push_back(&row);
  }
  // The first row shown sets the list of voices for the whole table, so if it has none the section
  // is left out, even when later rows have some.
  if (shown.empty() || shown.front()->by_voice.empty()) return;
  std::printf("\nPer voice (input at its own level; NMR in speech frames and in pauses, dB):\n");
  std::printf("%-14s %-36s %7s %6s %8s %7s %7s\n", "voice", "", "segSNR", "LSD", "loudness", "NMR", "pauses");
  // Voices are the outer loop, so that all rows for one speaker stand together and can be read
  // down the column. A row with fewer voices is skipped for those it lacks.
  for (std::size_t v = 0; v < shown.front()->by_voice.size(); ++v) {
    for (const ReportRow* row : shown) {
      if (v >= row->by_voice.size()) continue;
      const VoiceFigures& figures = row->by_voice[v];
      // The filtered rows get a dash: their nmr member always holds some number, and printing it
      // would pass for a measurement.
      const bool has_nmr = row->role != RowRole::kReferenceFiltered && row->role != RowRole::kOursCoreFiltered;
      std::printf("%-14s %-36s %7.2f %6.2f %8.3f %7s %7s\n", figures.voice.c_str(), row->label.c_str(),
                  figures.scores.segmental_snr_db, figures.scores.log_spectral_distortion_db,
                  figures.scores.loudness_distortion_sone,
                  has_nmr ? Figure(figures.nmr.speech_db, 1).c_str() : "-",
                  has_nmr ? Figure(figures.nmr.pause_db, 1).c_str() : "-");
    }
  }
}

// Every row that has hiss at every level, per voice: the 8-bit stage
// against plain rounding of the same synthesis, where the quiet levels show
// what the pooled 0 dB figure hides.
void PrintEightBitByLevel(const std::vector<ReportRow>& rows) {
  // A row is chosen by its first voice alone: it needs an entry for every input level and a hiss
  // figure at the first. The size is tested before front() is read.
  std::vector<const ReportRow*> shown;
  for (const ReportRow& row : rows) {
    if (row.by_voice.empty()) continue;
    const std::vector<LevelNoise>& levels = row.by_voice.front().levels;
    if (levels.size() == kInputLevelsDb.size() && levels.front().hiss_db) shown.push_back(&row);
  }
  if (shown.empty()) return;
  std::printf("\nThe 8-bit noise per voice at each input level, dB: hiss above %.1f kHz and above %.0f kHz (as the\n"
              "hiss column), and the noise-to-mask ratio of the pauses:\n",
              kHissBandStartHz / 1000.0, kTopBandStartHz / 1000.0);
  std::printf("%-14s %-32s %27s   %27s   %27s\n", "", "", "hiss", "hiss, top band", "pauses");
  std::printf("%-14s %-32s", "voice", "");
  for (int part = 0; part < 3; ++part) {
    for (double level : kInputLevelsDb) std::printf(" %6.0f", level);
    std::printf("  ");
  }
  std::printf("\n");
  for (std::size_t v = 0; v < shown.front()->by_voice.size(); ++v) {
    for (const ReportRow* row : shown) {
      // The choice above looked only at the first voice, so each later one is checked again; one
      // with too few levels would leave its columns out of line with the headings.
      if (v >= row->by_voice.size() || row->by_voice[v].levels.size() != kInputLevelsDb.size()) continue;
      const VoiceFigures& voice = row->by_voice[v];
      std::printf("%-14s %-32s", voice.voice.c_str(), row->label.c_str());
      // Going through Figure lets a level without hiss show a dash in place, keeping the columns
      // after it aligned.
      for (const LevelNoise& level : voice.levels) std::printf(" %6s", Figure(level.hiss_db, 1).c_str());
      std::printf("  ");
      for (const LevelNoise& level : voice.levels) std::printf(" %6s", Figure(level.top_hiss_db, 1).c_str());
      std::printf("  ");
      for (const LevelNoise& level : voice.levels) std::printf(" %6.1f", level.nmr.pause_db);
      std::printf("\n");
    }
  }
}

// One format string with five placeholders, filled in order: the two limits of the segmental SNR,
// the listening level, the start of the hiss band in kHz and the level of the full-scale sine.
// Text moved within the legend has to take its argument along, and a literal percent sign would
// have to be doubled.
void PrintLegend() {
  std::printf(
      "\nWhat the figures are (all pooled over the corpus). Each output is aligned with its input: the delay\n"
      "shown is found by cross-correlation at 22050 Hz over the whole corpus, and the output is resampled\n"
      "to 8000 Hz at that delay by the bench's resampler (flat to 3800 Hz, 90 dB down from 4000 Hz); the\n"
      "input is passed through the same filter, so a perfect output scores perfectly.\n"
      "  rate      bits produced per second of audio encoded\n"
      "  delay     how much later the output comes than the input\n"
      "  segSNR    segmental SNR: mean over active 20 ms frames of the frame's SNR held to %.0f..%.0f dB; a frame\n"
      "            is active when it is within 40 dB of the file's loudest frame (higher is better)\n"
      "  LSD       log-spectral distortion: mean over active 20 ms frames (Hann, 10 ms hop, 256-point FFT) of\n"
      "            the RMS difference of the log power spectra from 125 to 3781 Hz, floored 50 dB below the\n"
      "            frame's peak (lower is better)\n"
      "  loudness  Bark-band loudness distortion: mean over all frames of the summed absolute difference in\n"
      "            specific loudness (Zwicker's law, threshold in quiet) of the 16 critical bands 100-3700 Hz,\n"
      "            with active speech played at %.0f dB SPL, in sone (lower is better)\n"
      "  hiss      power of the 22050 Hz output above %.1f kHz, over the whole corpus, relative to the\n"
      "            active speech level of the input\n"
      "  NMR       noise-to-mask ratio over 0-11025 Hz (23 Bark bands, Schroeder's spreading, Johnston's\n"
      "            offset, the threshold in quiet with a full-scale sine at %.0f dB SPL): 10 log10 of the mean over\n"
      "            frames (46 ms) of the mean over bands of noise / mask; noise is what is left after the\n"
      "            reference is brought to the output's level (one gain per file) and phase (per 86 Hz);\n"
      "            pause frames are more than 40 dB below the file's loudest. The corpus is also coded at\n"
      "            -10, -20 and -30 dB. 8000 Hz outputs are scored brought up to 22050 Hz as they are and\n"
      "            through plain 8-bit rounding (lower is better; 0 dB: noise at the edge of audibility)\n"
      "  against its own high-passes   G.729A scored against the input through its fixed 140 Hz and\n"
      "            100 Hz high-pass filters, so that what they remove by design is not counted as error\n"
      "  against its high-pass   ours scored against the input through its encoder's input high-pass\n"
      "  encode, decode   process CPU time per second of audio, median of the runs (each run goes round\n"
      "            all codecs); ours decoding to 22050 Hz includes the 8-bit stage; plain 8-bit\n"
      "            conversions are the bench's and are not timed\n"
      "  pipeline, plain rounding   our decoder and resampler with the 8-bit stage's shaping off\n"
      "  + plain 8-bit    the output resampled to 22050 Hz, rounded to the nearest unsigned 8-bit value\n"
      "            (no dither, no shaping), and brought back to 8000 Hz\n"
      "What each home-made score answers: delay and rate, what they say; segSNR, whether the waveform is\n"
      "kept (raised by turning an output down, lowered by a phase turn nobody hears); LSD, how closely the\n"
      "spectral envelope of speech frames is kept (it prefers no postfilter); loudness, whether a level or\n"
      "band-energy change is there (level dominates it); hiss and NMR, whether and where noise is audible\n"
      "(NMR is blind to linear distortion: a tilt or a low-pass scores well). None of them ranks codecs.\n",
      kSegmentalSnrFloorDb, kSegmentalSnrCeilingDb, kListeningLevelDbSpl, kHissBandStartHz / 1000.0,
      kFullScaleSineDbSpl);
}

}  // namespace

// Writes everything to standard output and returns nothing, so a missed target shows only in the
// text. An empty silence means that our codec was not linked in; the report then says so and goes
// on with the rows there are.
void PrintReport(const RunDescription& run, const std::vector<ReportRow>& rows,
                 const std::optional<SilenceCheck>& silence) {
  std::printf("Speech codec bench: %s, %zu files, %.1f s of 8000 Hz speech\n", run.corpus_folder.c_str(), run.files,
              run.seconds);
  std::printf("Machine: %s; CPU times: median of %d run%s\n\n", MachineDescription().c_str(), run.runs,
              run.runs == 1 ? "" : "s");
  PrintTable(rows);
  PrintNoiseToMask(rows);
  if (silence) {
    std::printf("\nDigital silence in: core synthesis all zero: %s; 8-bit output all 128: %s\n",
                silence->core_silent ? "yes" : "NO", silence->output_silent ? "yes" : "NO");
  } else {
    std::printf("\nOur codec is not in this build (the speech_codec_core library was not there to link).\n");
  }
  // These sections drop out by themselves when their rows are absent, so they are called without a
  // check. The targets come after the tables that hold the figures they are judged on.
  PrintVoices(rows);
  PrintEightBitByLevel(rows);
  PrintTargets(rows);
  PrintLegend();
}

}  // namespace bench
