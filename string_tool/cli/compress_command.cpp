#include "compress_command.h"

#include <optional>

#include "batch_messages.h"
#include "batch_report.h"
#include "clip_file_state.h"
#include "missing_clips.h"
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

// Runs each in turn until one can't be started. Returns the state of each
// run's clip file just before that run, one per run done.
std::vector<ClipFileState> RunAll(const std::vector<PlannedRun>& runs, bool voxpakFound,
                                  CommandOutcome& outcome) {
  std::vector<ClipFileState> clipsBeforeRuns;
  for (const PlannedRun& run : runs) {
    const ClipFileState before = ReadClipFileState(ExpectedClipPath(run.wave.folder, run.wave.name));
    if (!voxpakFound || !RunToEnd(run.voxpak)) {
      AppendLines(outcome.standardError, run.voxpak.program + ": " + text::kVoxpakNotFound);
      break;
    }
    clipsBeforeRuns.push_back(before);
  }
  return clipsBeforeRuns;
}

std::vector<std::string> MissingClips(const std::vector<PlannedRun>& runs,
                                      const std::vector<ClipFileState>& clipsBeforeRuns) {
  std::vector<std::string> missing;
  for (std::size_t run = 0; run < clipsBeforeRuns.size(); ++run) {
    const WavePath& wave = runs[run].wave;
    for (std::string& name : MissingClipNames(wave.folder, {wave.name}, {clipsBeforeRuns[run]})) {
      missing.push_back(std::move(name));
    }
  }
  return missing;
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

  const auto clipsBeforeRuns = RunAll(*runs, voxpakFolder.has_value(), outcome);
  const auto missing = MissingClips(*runs, clipsBeforeRuns);
  auto report = text::ReportOutcome::Written;
  if (!missing.empty() && !WriteReport(kReportFileName, ReportText(missing))) {
    report = text::ReportOutcome::NotWritten;
  }
  AppendLines(outcome.standardOutput, text::Summary(clipsBeforeRuns.size(), missing.size(), report));
  const bool allConverted = clipsBeforeRuns.size() == runs->size() && missing.empty();
  outcome.exitStatus = allConverted ? kAllConverted : kNotAllConverted;
  return outcome;
}

}  // namespace quillmend::cli
