/*
 * Compares the clip file of each attempted run with its state before the run and sorts the results
 * into the lists that the summary and the report are made from. It has to be called after the runs
 * are over, because it reads the clips from disk at that moment. The lists keep the order of the
 * runs.
 */
#include "batch_findings.h"

#include "clip_length.h"
#include "expected_clip_name.h"

namespace quillmend {

std::string ExpectedClipPath(std::string_view batchFolder, std::string_view waveName) {
  return std::string(batchFolder) + ExpectedClipName(waveName);
}

std::string OneLineVoxpakMessage(const std::string& messages) {
  std::string line;
  std::size_t start = 0;
  // Blank lines leave no separator behind: "a\r\n\r\nb \n" becomes "a / b". A last line without a
  // line break ends at the end of the text.
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    std::string part = messages.substr(start, end - start);
    while (!part.empty() && (part.back() == '\r' || part.back() == ' ')) part.pop_back();
    if (!part.empty()) {
      if (!line.empty()) line += " / ";
      line += part;
    }
    start = end + 1;
  }
  if (line.empty()) {
    line = "Voxpak wrote no clip and no message.";
  }
  return line;
}

BatchFindings CheckBatch(const std::vector<WaveRun>& runs, BatchStop stop) {
  BatchFindings findings;
  findings.selected = runs.size();
  findings.stop = stop;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    const WaveRun& run = runs[index];
    if (!run.attempted) {
      // After any other stop, a run not attempted shows only as the gap between selected and
      // runsDone.
      if (stop == BatchStop::Cancelled) findings.notAttempted.push_back(run.waveName);
      continue;
    }
    ++findings.runsDone;
    const std::string clipPath = ExpectedClipPath(run.folder, run.waveName);
    const ClipFileState after = ReadClipFileState(clipPath);
    // A clip left from before the run must not pass for a new one, so its mere presence is not
    // enough.
    if (!WrittenBetween(run.clipBefore, after)) {
      findings.missing.push_back({ExpectedClipName(run.waveName), run.waveName,
                                  VoxpakMessageForReport(run.voxpakMessages, run.end), index});
      continue;
    }
    if (!run.convertedFrom.empty()) findings.converted.push_back({run.waveName, run.convertedFrom});
    if (ClipWasShortened(clipPath)) findings.shortened.push_back(ExpectedClipName(run.waveName));
  }
  return findings;
}

}  // namespace quillmend
