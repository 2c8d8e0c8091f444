/*
 * Builds the report of a batch as one string, with the missing clips first and the lists after
 * them, and writes it out whole. The caller learns whether the writing succeeded, not why it
 * failed.
 */
#include "batch_report.h"

#include <cstdio>
#include <vector>

#include "output_file.h"

namespace quillmend {
namespace {

std::string ListLine(const char* heading, const std::vector<std::string>& names) {
  if (names.empty()) {
    return "";
  }
  std::string line = heading;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name follows the heading after a space, later ones after a comma.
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

bool WriteReport(const std::string& path, const std::string& text) {
  // The report's name is the program's choice, not the user's: a link
  // there is not followed, and the report is not written.
  safe_output::OutputFile report(path, safe_output::OutputFile::AtALink::kRefuse);
  // A refused link ends here like any other failure, before the stream is used.
  if (report.Create() != safe_output::OutputFile::Status::kOpen) {
    return false;
  }
  // Commit is reached only when the full length was written; a short write returns false
  // uncommitted.
  return std::fwrite(text.data(), 1, text.size(), report.stream()) == text.size() && report.Commit();
}

}  // namespace quillmend
