// What one run of Quillmend's command line leaves behind for its caller: the
// text for the standard output (the summary) and for the standard error (the
// errors), with lines ended by LF, and the exit status.
#pragma once

#include <string>

namespace quillmend::cli {

// 0: everything was converted; 1: something was not; 2: the command line
// itself was wrong.
inline constexpr int kAllConverted = 0;
inline constexpr int kNotAllConverted = 1;
inline constexpr int kUsageError = 2;

struct CommandOutcome {
  int exitStatus = kAllConverted;
  std::string standardOutput;
  std::string standardError;
};

// Appends the text as lines: a CR LF inside it becomes one line end, and a
// line end closes it.
void AppendLines(std::string& stream, std::string_view text);

}  // namespace quillmend::cli
