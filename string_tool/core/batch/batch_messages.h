// The texts that a batch compression shows, in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "batch_findings.h"

namespace quillmend::batch_messages {

inline constexpr const char* kDialogTitle = "Select wav Files to Convert";
inline constexpr const char* kFilterText = "Wav file|*.wav||";
inline constexpr const char* kInitialFileName = "*.wav";

inline constexpr const char* kVoxpakNotFound = "The conversion utility not found.";
inline constexpr const char* kVoxpakNotFoundCaption = "Voxpak.exe not found";
inline constexpr const char* kCodecLibraryNotFound =
    "The codec library that the conversion utility needs is not beside it. No file was converted.";
inline constexpr const char* kCodecLibraryNotFoundCaption = "ST80W.dll not found";
inline constexpr const char* kConvertCaption = "Convert wav Files";

// Asks whether the count waves that Voxpak takes only converted are to be
// converted, naming one of them and its format.
std::string ConvertQuestion(std::size_t count, std::string_view exampleName, std::string_view exampleFormat);
inline constexpr const char* kSummaryCaption = "Wav File Conversions Completed";

// Names the file whose Voxpak command line is too long to be started.
std::string CommandLineTooLong(std::string_view waveName);

// The file dialog handed back a list cut short, of that many names (the last
// one perhaps cut too).
std::string SelectionCut(std::size_t namesReceived);

// What the summary says: every run wrote its clip, or how many did and
// didn't; for a batch that stopped early, how many of the selected files were
// converted before it stopped and why (nothing when Voxpak or its library
// was not found); then, each on a line of its own, how many files a cancel left
// unattempted, which files were converted from which format (the first few
// by name), how many clips were shortened, and where the report is or
// that it could not be written, with the reason on the next line when one is
// known (only when there is a report).
enum class ReportOutcome { Written, NotWritten };
std::string Summary(const BatchFindings& findings, const std::string& reportPath,
                    ReportOutcome report, const std::string& whyNotWritten = "");

}  // namespace quillmend::batch_messages
