/*
 * Turns the findings of a batch into report text and puts that text on disk as a whole file. The
 * text is complete in memory before any file is touched, so the write can be checked against a
 * single length. Each failure comes back as a sentence that can be shown.
 */
#include "batch_report.h"

#include <cstdio>
#include <vector>

#include "output_error.h"
#include "output_file.h"
#include "system_error.h"

namespace quillmend {
namespace {

// An empty list gives an empty string, so no heading stands without entries.
std::string ListLine(const char* heading, const std::vector<std::string>& names) {
  if (names.empty()) {
    return "";
  }
  std::string line = heading;
  for (std::size_t i = 0; i < names.size(); ++i) {
    line += i == 0 ? " " : ", ";
    line += names[i];
  }
  return line + "\r\n";
}

}  // namespace

std::string ReportText(const BatchFindings& findings) {
  std::string text;
  for (const MissingClip& clip : findings.missing) {
    text += clip.clipName + " (" + clip.waveName + "): " + clip.voxpakMessage + "\r\n";
  }
  std::vector<std::string> converted;
  for (const ConvertedWave& wave : findings.converted) converted.push_back(wave.waveName + " (" + wave.fromFormat + ")");
  text += ListLine("Converted to 8000 Hz 16-bit mono from:", converted);
  text += ListLine("Shortened to their first 5.06 s:", findings.shortened);
  text += ListLine("Not attempted, the batch was cancelled:", findings.notAttempted);
  return text;
}

ReportWrite WriteReport(const std::string& path, const std::string& text) {
  // The report's name is the program's choice, not the user's: a link
  // there is not followed, and the report is not written.
  safe_output::OutputFile report(path, safe_output::OutputFile::AtALink::kRefuse);
  const auto status = report.Create();
  // Tested before the general check below, which would catch this status too and word it as a
  // system error.
  if (status == safe_output::OutputFile::Status::kLinkAtTarget) {
    return {false, "A symbolic link stands at its name, and the report is not written through links."};
  }
  if (status != safe_output::OutputFile::Status::kOpen) {
    return {false, SystemErrorText(CreationError(status, path))};
  }
  // The order matters: a short write ends the test, so Commit runs only once every byte was taken.
  if (std::fwrite(text.data(), 1, text.size(), report.stream()) != text.size() || !report.Commit()) {
    return {false, SystemErrorText(CommitError(path, LastSystemError()))};
  }
  return {true, {}};
}

}  // namespace quillmend
