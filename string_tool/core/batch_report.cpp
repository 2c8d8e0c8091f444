/*
 * Formats findings as the report's text and, as a separate step, writes a text to disk. ReportText
 * touches no file, and WriteReport takes the text as it comes.
 */
#include "batch_report.h"

#include <cstdio>
#include <vector>

namespace quillmend {
namespace {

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
  text += ListLine("Shortened to their first 5.06 s:", findings.shortened);
  text += ListLine("Not attempted, the batch was cancelled:", findings.notAttempted);
  return text;
}

bool WriteReport(const std::string& path, const std::string& text) {
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would add a second CR.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed even after a short write, and checked because buffered bytes may fail to reach the file
  // only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace quillmend
