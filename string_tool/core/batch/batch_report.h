// The report file of a batch, "ParlConvErrors.txt": the clip files that its
// runs did not write, each with Voxpak's own message, then the waves that
// were converted with their formats, the clips that were shortened and the
// files a cancel left unattempted, each list on a line of its own when it
// has entries. Lines end in CR LF.
#pragma once

#include <string>

#include "batch_findings.h"

namespace quillmend {

inline constexpr const char* kReportFileName = "ParlConvErrors.txt";

// "<clip> (<wave>): <Voxpak's message>" per missing clip, then
// "Converted to 8000 Hz 16-bit mono from: a.wav (48000 Hz, 2 channels, 24 bits)",
// "Shortened to their first 5.06 s: a.lh, b.lh" and
// "Not attempted, the batch was cancelled: c.wav, d.wav". Empty when there
// is nothing to report.
std::string ReportText(const BatchFindings& findings);

// What became of a report: written, or why not, in the system's words where
// the system gave a reason.
struct ReportWrite {
  bool written = false;
  std::string whyNot;
};

// Creates or replaces the file with exactly the text, as every output is
// written (whole or not at all); when it could not be, the earlier file
// stays. A read-only report, and a link at its name, are left as they are.
ReportWrite WriteReport(const std::string& path, const std::string& text);

}  // namespace quillmend
