// The texts that a batch compression shows, in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmend::batch_messages {

inline constexpr const char* kDialogTitle = "Select wav Files to Convert";
inline constexpr const char* kFilterText = "Wav file|*.wav||";
inline constexpr const char* kInitialFileName = "*.wav";

inline constexpr const char* kVoxpakNotFound = "The conversion utility not found.";
inline constexpr const char* kVoxpakNotFoundCaption = "Voxpak.exe not found";
inline constexpr const char* kSummaryCaption = "Wav File Conversions Completed";


// Names the file whose Voxpak command line is too long to be started.
std::string CommandLineTooLong(std::string_view waveName);

// What the summary says: every run wrote its clip; or how many did and
// didn't, and where the missing ones are listed, or that the list could not
// be written.
enum class ReportOutcome { Written, NotWritten };
std::string Summary(std::size_t runsDone, std::size_t missingClips, ReportOutcome report);

}  // namespace quillmend::batch_messages
