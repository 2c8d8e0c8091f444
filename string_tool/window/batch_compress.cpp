// "*.wav -> *.lh": Voxpak runs for the chosen wave files, as many at once as
// the machine has processors, then a summary of what the runs did, with the
// clips they did not write listed in the report file.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "batch_findings.h"
#include "batch_messages.h"
#include "batch_report.h"
#include "button_handlers.h"
#include "chosen_folder.h"
#include "full_path.h"
#include "message_box.h"
#include "program_state.h"
#include "progress_dialog.h"
#include "settings_store.h"
#include "system_error.h"
#include "voxpak_runs.h"
#include "wave_batch.h"
#include "wave_header_survey.h"
#include "wave_file_dialog.h"

namespace {

namespace text = quillmend::batch_messages;

using quillmend::BatchStop;
using quillmend::WaveRun;
using quillmend::WaveSelection;
using quillmend::runs::VoxpakRun;

// Every run is prepared before anything runs, so that a batch with one
// command line too long for a process runs none rather than some.
std::optional<std::vector<VoxpakRun>> PrepareRuns(const WaveSelection& selection,
                                                  const std::string& voxpakFolder,
                                                  const std::vector<std::string>& convertFrom) {
  std::vector<VoxpakRun> runs;
  for (std::size_t i = 0; i < selection.names.size(); ++i) {
    const std::string& name = selection.names[i];
    auto run = quillmend::runs::PrepareVoxpakRun(voxpakFolder, selection.batchFolder, name, !convertFrom[i].empty());
    if (!run) {
      const std::string wave = FullPath(selection.batchFolder + name);
      ShowError(quillmend::ErrorMessage(text::CommandLineTooLong(name), wave, 0).c_str());
      return std::nullopt;
    }
    runs.push_back(std::move(*run));
  }
  return runs;
}

// Asks once whether the waves that Voxpak takes only converted are to be
// converted; gives the format to convert each wave from, empty for the
// waves that go to Voxpak as they are.
std::vector<std::string> ChooseConversions(const WaveSelection& selection) {
  std::vector<std::string> paths;
  for (const std::string& name : selection.names) paths.push_back(selection.batchFolder + name);
  quillmend::ConversionSurvey survey = quillmend::SurveyConversions(paths);
  if (survey.count == 0) return survey.formats;
  const std::string question = text::ConvertQuestion(survey.count, selection.names[survey.first],
                                                     survey.formats[survey.first]);
  if (MessageBoxA(mainWindow, question.c_str(), text::kConvertCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return std::vector<std::string>(paths.size());
  }
  return survey.formats;
}

void ShowVoxpakNotFound(const std::vector<std::string>& lookedAt, int error) {
  std::string paths;
  for (const std::string& path : lookedAt) {
    paths += (paths.empty() ? "" : "\r\n") + path;
  }
  ShowError(quillmend::ErrorMessage(text::kVoxpakNotFound, paths, error).c_str(),
            text::kVoxpakNotFoundCaption);
}

struct BatchRuns {
  std::vector<WaveRun> runs;
  BatchStop stop = BatchStop::None;
  int startError = 0;  // why a run could not start, or 0
};

// Keeps up to ParallelRunCount() runs going, in selection order, showing
// each file as it starts and each run as it ends, until every file has run,
// a run can't be started or the user cancels.
BatchRuns RunAll(const WaveSelection& selection, const std::vector<VoxpakRun>& prepared,
                 const std::vector<std::string>& convertFrom) {
  BatchRuns batch;
  for (std::size_t i = 0; i < selection.names.size(); ++i) {
    WaveRun& run = batch.runs.emplace_back();
    run.folder = selection.batchFolder;
    run.waveName = selection.names[i];
    run.convertedFrom = convertFrom[i];
  }
  const int total = static_cast<int>(prepared.size());
  const quillmend::runs::BatchWatch watch{
      .cancelled = CancelRequested,
      .starting =
          [&](std::size_t index) { ShowFileStarted(selection.names[index], static_cast<int>(index + 1), total); },
      .handleMessages = HandleMessagesDuringBatch,
      .finished = [](std::size_t runsDone) { ShowRunsDone(static_cast<int>(runsDone)); }};
  const quillmend::runs::BatchEnd end = quillmend::runs::RunWaveBatch(
      prepared, batch.runs, {.runsAtOnce = quillmend::runs::ParallelRunCount(), .workingFolder = startFolder}, watch);
  batch.stop = end.stop;
  batch.startError = end.startError;
  return batch;
}

std::string CheckClipsAndReport(const WaveSelection& selection, const BatchRuns& batch) {
  const auto findings = quillmend::CheckBatch(batch.runs, batch.stop);
  const std::string reportPath = FullPath(selection.batchFolder + quillmend::kReportFileName);
  if (!findings.HasReport()) return text::Summary(findings, reportPath, text::ReportOutcome::Written);
  const auto written = quillmend::WriteReport(reportPath, quillmend::ReportText(findings));
  return text::Summary(findings, reportPath,
                       written.written ? text::ReportOutcome::Written : text::ReportOutcome::NotWritten,
                       written.whyNot);
}

// The summary of a batch that ran nothing, after the error box that said why.
void ShowNothingConverted(const WaveSelection& selection, BatchStop stop) {
  std::vector<WaveRun> runs(selection.names.size());
  const auto findings = quillmend::CheckBatch(runs, stop);
  ShowInformation(text::Summary(findings, "", text::ReportOutcome::Written).c_str(), text::kSummaryCaption);
}

}  // namespace

// The wave dialog opens in the folder of the last batch, of this run or of an
// earlier one, and in the start folder before the first.
int BatchCompress() {
  rememberedFolder = lastBatchFolder;
  if (rememberedFolder.empty() && ReadSetting(kPathsSubkey, kBatchFolderValue, rememberedFolder) != 1) {
    rememberedFolder.clear();
  }
  if (rememberedFolder.empty()) {
    rememberedFolder = startFolder;
  }
  const auto selection = SelectWaveFiles();
  if (!selection) {
    return 0;
  }
  CompressWaveFiles(*selection);
  return 1;
}

void CompressWaveFiles(const quillmend::WaveSelection& selection) {
  rememberedFolder = selection.batchFolder;
  lastBatchFolder = selection.batchFolder;
  const std::string storedFolder = WithOneTrailingSeparator(selection.batchFolder);
  WriteSetting(kPathsSubkey, kBatchFolderValue, storedFolder.c_str(), REG_SZ);
  std::vector<std::string> lookedAt;
  const auto voxpakFolder = quillmend::runs::FindVoxpakFolder(startFolder, lookedAt);
  if (!voxpakFolder) {
    ShowVoxpakNotFound(lookedAt, ERROR_FILE_NOT_FOUND);
    ShowNothingConverted(selection, BatchStop::VoxpakNotFound);
    return;
  }
  const std::string library = *voxpakFolder + quillmend::runs::CodecLibraryFileName();
  if (!quillmend::runs::IsFile(library)) {
    ShowError(quillmend::ErrorMessage(text::kCodecLibraryNotFound, library, ERROR_FILE_NOT_FOUND).c_str(),
              text::kCodecLibraryNotFoundCaption);
    ShowNothingConverted(selection, BatchStop::CodecLibraryNotFound);
    return;
  }
  const std::vector<std::string> convertFrom = ChooseConversions(selection);
  const auto prepared = PrepareRuns(selection, *voxpakFolder, convertFrom);
  if (!prepared) {
    return;
  }

  batchRunning = true;
  OpenProgressDialog(static_cast<int>(prepared->size()));
  // The rest of the program takes no input until the summary has been seen.
  EnableWindow(mainWindow, FALSE);
  const BatchRuns batch = RunAll(selection, *prepared, convertFrom);
  if (batch.stop == BatchStop::VoxpakNotStarted) {
    ShowVoxpakNotFound({prepared->front().program}, batch.startError);
  }
  ShowInformation(CheckClipsAndReport(selection, batch).c_str(), text::kSummaryCaption);
  // Enabled first, so that the frame becomes active again when the progress
  // window goes.
  EnableWindow(mainWindow, TRUE);
  CloseProgressDialog();
  batchRunning = false;
}
