/*
 * Builds the texts shown for a batch, from the question before it to the summary after it. The
 * summary grows from its first line, which depends on how the batch stopped, through optional
 * lines for cancelled, converted and shortened files, to a last line about the report. It works
 * from the findings alone and reads no file, so its counts are right only if the findings agree
 * with each other.
 */
#include "batch_messages.h"

namespace quillmend::batch_messages {

std::string ConvertQuestion(std::size_t count, std::string_view exampleName, std::string_view exampleFormat) {
  return std::to_string(count) + " of the selected files " + (count == 1 ? "is" : "are") +
         " not 8000 Hz 16-bit mono (for example " + std::string(exampleName) + ": " +
         std::string(exampleFormat) + "). Convert them while compressing?";
}

std::string CommandLineTooLong(std::string_view waveName) {
  return "The path of " + std::string(waveName) +
         " is too long to start the conversion utility. No file was converted.";
}

std::string SelectionCut(std::size_t namesReceived) {
  return "The file dialog could not pass on all the files selected, only the first " +
         std::to_string(namesReceived) +
         ". No file was converted.\r\nSelect fewer files at a time.";
}

namespace {

// The summary's first line. "All N wav files converted." only where every
// selected file was run and wrote its clip; a batch that stopped early says
// how many of how many were converted before it stopped, and why.
std::string FirstSummaryLine(const BatchFindings& findings) {
  const std::size_t missing = findings.missing.size();
  // Missing clips are counted among the runs done, so this can't go below zero as long as the
  // findings come from CheckBatch.
  const std::size_t done = findings.runsDone - missing;
  const std::string converted = std::to_string(done);
  const std::string notConverted =
      missing == 0 ? "" : "  " + std::to_string(missing) + " files not converted.";
  const std::string ofAll = converted + " of " + std::to_string(findings.selected) + " wav files converted";
  switch (findings.stop) {
    case BatchStop::VoxpakNotFound:
      return "No wav file converted: the conversion utility was not found.";
    case BatchStop::CodecLibraryNotFound:
      return "No wav file converted: the codec library of the conversion utility was not found.";
    case BatchStop::VoxpakNotStarted:
      if (findings.runsDone == 0) {
        return "No wav file converted: the conversion utility could not be started.";
      }
      // With 5 files selected, 3 run and 1 clip missing, this says "2 of 5 wav files converted",
      // then the reason, then "1 files not converted." The 2 files that never ran are left to the
      // reader to infer from the total.
      return ofAll + " before the conversion utility could not be started." + notConverted;
    case BatchStop::Cancelled:
      // A cancel that came when no file was left to start cut nothing off, so the batch is then
      // described like one that ran to its end.
      if (!findings.notAttempted.empty()) {
        return ofAll + " before the batch was cancelled." + notConverted;
      }
      break;
    case BatchStop::None:
      break;
  }
  // "All" depends only on no clip being missing, which is enough here because the stops that leave
  // files without a run have returned above, provided a batch with no stop ran all its files.
  return missing == 0 ? "All " + converted + " wav files converted." : converted + " wav files converted." + notConverted;
}

}  // namespace

std::string Summary(const BatchFindings& findings, const std::string& reportPath,
                    ReportOutcome report, const std::string& whyNotWritten) {
  const std::size_t missing = findings.missing.size();
  std::string text = FirstSummaryLine(findings);
  if (!findings.notAttempted.empty()) {
    text += "\r\n " + std::to_string(findings.notAttempted.size()) +
            " files not attempted: the batch was cancelled.";
  }
  if (!findings.converted.empty()) {
    // The summary names a few; the report names them all.
    constexpr std::size_t kNamed = 3;
    const std::size_t count = findings.converted.size();
    text += "\r\n " + std::to_string(count) + (count == 1 ? " file" : " files") + " converted to 8000 Hz 16-bit mono: ";
    // With 5 converted files the first three are named with their formats, followed by " and 2
    // more"; with three or fewer, all are named and nothing is added.
    for (std::size_t i = 0; i < count && i < kNamed; ++i) {
      text += (i == 0 ? "" : ", ") + findings.converted[i].waveName + " (" + findings.converted[i].fromFormat + ")";
    }
    if (count > kNamed) text += " and " + std::to_string(count - kNamed) + " more";
    text += ".";
  }
  if (!findings.shortened.empty()) {
    text += "\r\n " + std::to_string(findings.shortened.size()) +
            " clips shortened to their first 5.06 s.";
  }
  // With nothing to report, the report outcome is ignored: CompressCommand passes Written even
  // though it wrote no file in that case.
  if (!findings.HasReport()) {
    return text;
  }
  if (report == ReportOutcome::NotWritten) {
    text += "\r\n The report file " + reportPath + " could not be written.";
    if (!whyNotWritten.empty()) text += "\r\n " + whyNotWritten;
    return text;
  }
  // Only missing clips count as errors; a report that lists just shortened, converted or
  // unattempted files is announced in neutral words.
  return text + (missing != 0 ? "\r\n Errors reported in file: " : "\r\n Reported in file: ") +
         reportPath;
}

}  // namespace quillmend::batch_messages
