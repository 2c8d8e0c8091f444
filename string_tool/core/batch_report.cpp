#include "batch_report.h"

#include <cstdio>

namespace quillmend {

std::string ReportText(const std::vector<std::string>& missingClipNames) {
  std::string text;
  for (const std::string& name : missingClipNames) {
    text += name;
    text += "\r\n";
  }
  return text;
}

bool WriteReport(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace quillmend
