// "*.wav -> *.lh": one Voxpak run per chosen wave file, then a summary of the
// clip files that the runs did not write, listed in the report file.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "batch_messages.h"
#include "batch_report.h"
#include "button_handlers.h"
#include "clip_file_state.h"
#include "message_box.h"
#include "missing_clips.h"
#include "program_state.h"
#include "progress_dialog.h"
#include "voxpak_command_line.h"
#include "voxpak_run.h"
#include "wave_file_dialog.h"

namespace {

namespace text = quillmend::batch_messages;
using quillmend::ClipFileState;
using quillmend::WaveSelection;

// Every line is built before anything runs, so that a batch with one line
// too long for a process runs none rather than some.
std::optional<std::vector<std::string>> BuildCommandLines(const WaveSelection& selection) {
  std::vector<std::string> lines;
  for (const std::string& name : selection.names) {
    auto line = quillmend::VoxpakCommandLine(startFolder, selection.batchFolder, name);
    if (!line) {
      ShowError(text::CommandLineTooLong(name).c_str());
      return std::nullopt;
    }
    lines.push_back(std::move(*line));
  }
  return lines;
}

// Runs Voxpak for each name in order until one can't be started. Returns the
// state of each run's clip file just before that run, one per run done.
std::vector<ClipFileState> RunAll(const WaveSelection& selection,
                                  const std::vector<std::string>& commandLines) {
  std::vector<ClipFileState> clipsBeforeRuns;
  for (std::size_t run = 0; run < commandLines.size(); ++run) {
    const ClipFileState before = quillmend::ReadClipFileState(
        quillmend::ExpectedClipPath(selection.batchFolder, selection.names[run]));
    if (!RunVoxpak(commandLines[run], startFolder)) {
      ShowError(text::kVoxpakNotFound, text::kVoxpakNotFoundCaption);
      break;
    }
    clipsBeforeRuns.push_back(before);
    ShowRunsDone(static_cast<int>(clipsBeforeRuns.size()));
  }
  return clipsBeforeRuns;
}

std::string CheckClipsAndReport(const WaveSelection& selection,
                                const std::vector<ClipFileState>& clipsBeforeRuns) {
  const auto missing =
      quillmend::MissingClipNames(selection.batchFolder, selection.names, clipsBeforeRuns);
  auto report = text::ReportOutcome::Written;
  if (!missing.empty() &&
      !quillmend::WriteReport(quillmend::kReportFileName, quillmend::ReportText(missing))) {
    report = text::ReportOutcome::NotWritten;
  }
  return text::Summary(clipsBeforeRuns.size(), missing.size(), report);
}

}  // namespace

int BatchCompress() {
  rememberedFolder = startFolder;
  const auto selection = SelectWaveFiles();
  if (!selection) {
    return 0;
  }
  rememberedFolder = selection->batchFolder;
  const auto commandLines = BuildCommandLines(*selection);
  if (!commandLines) {
    return 0;
  }

  OpenProgressDialog(static_cast<int>(commandLines->size()));
  // The rest of the program takes no input until the summary has been seen.
  EnableWindow(mainWindow, FALSE);
  const auto clipsBeforeRuns = RunAll(*selection, *commandLines);
  ShowInformation(CheckClipsAndReport(*selection, clipsBeforeRuns).c_str(), text::kSummaryCaption);
  // Enabled first, so that the frame becomes active again when the progress
  // window goes.
  EnableWindow(mainWindow, TRUE);
  CloseProgressDialog();
  return 1;
}
