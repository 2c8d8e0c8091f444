/*
 * Builds the texts shown for a batch. The summary is put together from the findings' counts, and a
 * line about cancelled or shortened files is added only when there are some.
 */
#include "batch_messages.h"

namespace quillmend::batch_messages {

std::string CommandLineTooLong(std::string_view waveName) {
  return "The path of " + std::string(waveName) +
         " is too long to start the conversion utility. No file was converted.";
}

std::string SelectionCut(std::size_t namesReceived) {
  return "The file dialog could not pass on all the files selected, only the first " +
         std::to_string(namesReceived) +
         ". No file was converted.\r\nSelect fewer files at a time.";
}

std::string Summary(const BatchFindings& findings, const std::string& reportPath,
                    ReportOutcome report) {
  const std::size_t missing = findings.missing.size();
  // runsDone counts the runs with a missing clip too: 10 runs with 3 missing give 7 converted. The
  // subtraction is unsigned, so missing must not exceed runsDone; CheckBatch keeps to that by
  // counting a run before it looks at the clip.
  const std::string converted = std::to_string(findings.runsDone - missing);
  std::string text = missing == 0 ? "All " + converted + " wav files converted."
                                  : converted + " wav files converted.  " +
                                        std::to_string(missing) + " files not converted.";
  if (!findings.notAttempted.empty()) {
    text += "\r\n " + std::to_string(findings.notAttempted.size()) +
            " files not attempted: the batch was cancelled.";
  }
  if (!findings.shortened.empty()) {
    text += "\r\n " + std::to_string(findings.shortened.size()) +
            " clips shortened to their first 5.06 s.";
  }
  // Without anything to report, the path and the outcome passed in are ignored.
  if (!findings.HasReport()) {
    return text;
  }
  if (report == ReportOutcome::NotWritten) {
    return text + "\r\n The report file " + reportPath + " could not be written.";
  }
  return text + (missing != 0 ? "\r\n Errors reported in file: " : "\r\n Reported in file: ") +
         reportPath;
}

}  // namespace quillmend::batch_messages
