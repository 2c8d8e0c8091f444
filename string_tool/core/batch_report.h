// The report of a batch: the clip files that its runs did not write.
#pragma once

#include <string>
#include <vector>

namespace quillmend {

// Created by its bare name, so it lands in the current folder.
inline constexpr const char* kReportFileName = "ParlConvErrors.txt";

// One line per missing clip file: its name without folder, then CR LF.
std::string ReportText(const std::vector<std::string>& missingClipNames);

// Creates or replaces the file with exactly the text; false when the file
// could not be created or written whole, in which case no partial file stays.
bool WriteReport(const std::string& path, const std::string& text);

}  // namespace quillmend
