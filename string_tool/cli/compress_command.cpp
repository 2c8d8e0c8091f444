#include "compress_command.h"

#include <optional>

#include "batch_findings.h"
#include "batch_messages.h"
#include "batch_report.h"
#include "clip_file_state.h"
#include "voxpak_process.h"
#include "wave_path.h"

namespace quillmend::cli {
namespace {

namespace text = batch_messages;

struct PlannedRun {
  WavePath wave;
  VoxpakRun voxpak;
};

// Every run is prepared before any starts, so that a command line too long
// for the system stops the batch before it has converted some files.
std::optional<std::vector<PlannedRun>> PlanRuns(const std::vector<std::string>& wavePaths,
                                                const std::string& voxpakFolder,
                                                CommandOutcome& outcome) {
  std::vector<PlannedRun> runs;
  for (const std::string& path : wavePaths) {
    WavePath wave = SplitWavePath(path);
    auto voxpak = PrepareVoxpakRun(voxpakFolder, wave);
    if (!voxpak) {
      AppendLines(outcome.standardError, path + ": " + text::CommandLineTooLong(wave.name));
      return std::nullopt;
    }
    runs.push_back({std::move(wave), std::move(*voxpak)});
  }
  return runs;
}

// Runs each in turn until one can't be started; every wave with the state of
// its clip file just before its run, and whether it ran.
std::vector<WaveRun> RunAll(const std::vector<PlannedRun>& runs, bool voxpakFound,
                            CommandOutcome& outcome) {
  std::vector<WaveRun> waves;
  bool stopped = false;
  for (const PlannedRun& run : runs) {
    WaveRun& wave = waves.emplace_back(WaveRun{.folder = run.wave.folder, .waveName = run.wave.name});
    if (stopped) continue;
    wave.clipBefore = ReadClipFileState(ExpectedClipPath(run.wave.folder, run.wave.name));
    std::optional<std::string> messages;
    if (voxpakFound) messages = RunToEnd(run.voxpak);
    if (!messages) {
      AppendLines(outcome.standardError, run.voxpak.program + ": " + text::kVoxpakNotFound);
      stopped = true;
      continue;
    }
    wave.attempted = true;
    wave.voxpakMessages = std::move(*messages);
  }
  return waves;
}

}  // namespace

CommandOutcome CompressCommand(const std::vector<std::string>& wavePaths) {
  CommandOutcome outcome;
  const std::optional<std::string> voxpakFolder = FindVoxpakFolder();
  // When voxpak is nowhere, the runs name the place where it was looked for last.
  const auto runs = PlanRuns(wavePaths, voxpakFolder.value_or(ProgramFolder()), outcome);
  if (!runs) {
    outcome.exitStatus = kNotAllConverted;
    return outcome;
  }

  const auto findings = CheckBatch(RunAll(*runs, voxpakFolder.has_value(), outcome), false);
  auto report = text::ReportOutcome::Written;
  if (findings.HasReport() && !WriteReport(kReportFileName, ReportText(findings))) {
    report = text::ReportOutcome::NotWritten;
  }
  AppendLines(outcome.standardOutput, text::Summary(findings, kReportFileName, report));
  const bool allConverted = findings.runsDone == runs->size() && findings.missing.empty();
  outcome.exitStatus = allConverted ? kAllConverted : kNotAllConverted;
  return outcome;
}

}  // namespace quillmend::cli
