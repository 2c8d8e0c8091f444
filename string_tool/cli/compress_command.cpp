#include "compress_command.h"

#include <optional>

#include "batch_findings.h"
#include "batch_messages.h"
#include "batch_report.h"
#include "system_error.h"
#include "voxpak_runs.h"
#include "wave_batch.h"
#include "wave_header_survey.h"
#include "wave_path.h"

namespace quillmend::cli {
namespace {

namespace text = batch_messages;
using runs::VoxpakRun;

// The format each wave is to be converted from (empty: given as it is).
// Without --convert every wave goes to voxpak as it is, and one that it
// does not take is reported as not converted.
std::vector<std::string> Conversions(const std::vector<std::string>& wavePaths, bool convert) {
  if (!convert) return std::vector<std::string>(wavePaths.size());
  return SurveyConversions(wavePaths).formats;
}

// Every run is prepared before any starts, so that a command line too long
// for the system stops the batch before it has converted some files.
std::optional<std::vector<VoxpakRun>> PlanRuns(const std::vector<std::string>& wavePaths,
                                                const std::vector<std::string>& convertFrom,
                                                const std::string& voxpakFolder,
                                                CommandOutcome& outcome) {
  std::vector<VoxpakRun> planned;
  for (std::size_t i = 0; i < wavePaths.size(); ++i) {
    const std::string& path = wavePaths[i];
    const WavePath wave = SplitWavePath(path);
    auto voxpak = runs::PrepareVoxpakRun(voxpakFolder, wave.folder, wave.name, !convertFrom[i].empty());
    if (!voxpak) {
      AppendLines(outcome.standardError, path + ": " + text::CommandLineTooLong(wave.name));
      return std::nullopt;
    }
    planned.push_back(std::move(*voxpak));
  }
  return planned;
}

std::vector<WaveRun> WaveRuns(const std::vector<std::string>& wavePaths, const std::vector<std::string>& convertFrom) {
  std::vector<WaveRun> waves;
  for (std::size_t i = 0; i < wavePaths.size(); ++i) {
    WavePath wave = SplitWavePath(wavePaths[i]);
    WaveRun& run = waves.emplace_back();
    run.folder = std::move(wave.folder);
    run.waveName = std::move(wave.name);
    run.convertedFrom = convertFrom[i];
  }
  return waves;
}

// Keeps up to `jobs` runs going, in command-line order, until every file has
// run or a run can't be started; the one that could not is named on the
// error stream.
BatchStop RunAll(const std::vector<VoxpakRun>& planned, const CompressOptions& options,
                 std::vector<WaveRun>& waves, CommandOutcome& outcome) {
  const runs::BatchEnd end =
      runs::RunWaveBatch(planned, waves, {.runsAtOnce = options.jobs, .timeoutSeconds = options.timeoutSeconds}, {});
  if (end.stop == BatchStop::VoxpakNotStarted) {
    AppendLines(outcome.standardError,
                ErrorMessage(planned[end.started].program + ": " + text::kVoxpakNotFound, "", end.startError));
  }
  return end.stop;
}

// Whether Voxpak and its codec library are where they are looked for;
// names the missing file on the error stream when not.
BatchStop CheckVoxpak(const std::optional<std::string>& voxpakFolder,
                      const std::vector<std::string>& lookedAt, CommandOutcome& outcome) {
  if (!voxpakFolder) {
    AppendLines(outcome.standardError, lookedAt.back() + ": " + text::kVoxpakNotFound);
    return BatchStop::VoxpakNotFound;
  }
  const std::string library = *voxpakFolder + runs::CodecLibraryFileName();
  if (!runs::IsFile(library)) {
    AppendLines(outcome.standardError, library + ": " + text::kCodecLibraryNotFound);
    return BatchStop::CodecLibraryNotFound;
  }
  return BatchStop::None;
}

// Without --convert, the waves that Voxpak refused only for their format
// would be taken converted: the user hears how. Empty when there are none.
std::string ConvertHint(const std::vector<std::string>& wavePaths, const BatchFindings& findings) {
  std::vector<std::string> refused;
  for (const MissingClip& clip : findings.missing) refused.push_back(wavePaths[clip.runIndex]);
  const ConversionSurvey survey = SurveyConversions(refused);
  if (survey.count == 0) return "";
  return std::to_string(survey.count) + " of these files " + (survey.count == 1 ? "is" : "are") +
         " in another PCM format (for example " + refused[survey.first] + ": " + survey.formats[survey.first] +
         "); give --convert to convert them while compressing.";
}

}  // namespace

CommandOutcome CompressCommand(const std::vector<std::string>& wavePaths, const CompressOptions& options) {
  CommandOutcome outcome;
  std::vector<std::string> lookedAt;
  const std::optional<std::string> voxpakFolder = runs::FindVoxpakFolder(runs::CurrentFolder(), lookedAt);
  const std::vector<std::string> convertFrom = Conversions(wavePaths, options.convert);
  // When voxpak is nowhere, the runs name the place where it was looked for last.
  const auto planned = PlanRuns(wavePaths, convertFrom, voxpakFolder.value_or(runs::ProgramFolder()), outcome);
  if (!planned) {
    outcome.exitStatus = kNotAllConverted;
    return outcome;
  }

  std::vector<WaveRun> waves = WaveRuns(wavePaths, convertFrom);
  BatchStop stop = CheckVoxpak(voxpakFolder, lookedAt, outcome);
  if (stop == BatchStop::None) stop = RunAll(*planned, options, waves, outcome);
  const auto findings = CheckBatch(waves, stop);
  // Each file without its clip, as it was named, with what became of its run.
  for (const MissingClip& clip : findings.missing) {
    AppendLines(outcome.standardError, wavePaths[clip.runIndex] + ": " + clip.voxpakMessage);
  }
  if (const std::string hint = options.convert ? "" : ConvertHint(wavePaths, findings); !hint.empty()) {
    AppendLines(outcome.standardError, hint);
  }
  ReportWrite report{true, {}};
  if (findings.HasReport()) report = WriteReport(kReportFileName, ReportText(findings));
  AppendLines(outcome.standardOutput,
              text::Summary(findings, kReportFileName,
                            report.written ? text::ReportOutcome::Written : text::ReportOutcome::NotWritten,
                            report.whyNot));
  const bool allConverted = findings.runsDone == planned->size() && findings.missing.empty();
  outcome.exitStatus = allConverted ? kAllConverted : kNotAllConverted;
  return outcome;
}

}  // namespace quillmend::cli
