#include "batch_messages.h"

#include <cstdio>

namespace quillmend::batch_messages {
namespace {

template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::string CommandLineTooLong(std::string_view waveName) {
  return "The path of " + std::string(waveName) +
         " is too long to start the conversion utility. No file was converted.";
}

std::string Summary(std::size_t runsDone, std::size_t missingClips, ReportOutcome report) {
  const int converted = static_cast<int>(runsDone - missingClips);
  const int missing = static_cast<int>(missingClips);
  if (missing == 0) {
    return Format("All %d wav files converted.", converted);
  }
  if (report == ReportOutcome::Written) {
    return Format(
        "%d wav files converted.  %d files not converted.\r\n Errors reported in file: "
        "ParlConvErrors.txt",
        converted, missing);
  }
  return Format(
      "%d wav files converted.  %d files not converted.\r\n The report file ParlConvErrors.txt "
      "could not be written.",
      converted, missing);
}

}  // namespace quillmend::batch_messages
