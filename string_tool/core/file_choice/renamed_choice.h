// Chosen files whose names Windows would change. The system drops a dot or a
// space at the end of a name before it opens it, so such a file (which only a
// Unix folder seen through Wine can hold) would be read or written as another
// one. The window refuses a file dialog's choice or a drop that holds one,
// naming it, before it takes anything over.
//
// The window's paths are Windows paths in every build, so the rule holds
// here whatever system the core is built for.
#pragma once

#include <optional>
#include <string>

#include "wave_selection.h"

namespace quillmend {

// Whether Windows would open the path under another name.
bool WindowsWouldRename(const std::string& path);

// The line that says why such a name is refused.
std::string RenamedNameReason();

// The error box's text for the path chosen in the string file or text
// listing dialog, or nullopt when it can be used:
//   The chosen file can't be used.
//   C:\data\strings.wch.
//   Windows drops a dot or space at the end of a name.
std::optional<std::string> RefuseChosenPath(const std::string& path);

// The same for a batch's selection: the first wave file whose path Windows
// would change makes the whole selection refused.
std::optional<std::string> RefuseChosenWaves(const WaveSelection& selection);

}  // namespace quillmend
