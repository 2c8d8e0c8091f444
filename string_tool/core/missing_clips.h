// Which runs of a batch left no clip file of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clip_file_state.h"

namespace quillmend {

// Where the clip file of a selected wave file is looked for.
std::string ExpectedClipPath(std::string_view batchFolder, std::string_view waveName);

// For the runs done, in batch order (clipsBeforeRuns[i] is the state of the
// clip file of waveNames[i] just before its run): the expected clip names of
// those whose clip is not readable now or is still the file from before.
std::vector<std::string> MissingClipNames(std::string_view batchFolder,
                                          const std::vector<std::string>& waveNames,
                                          const std::vector<ClipFileState>& clipsBeforeRuns);

}  // namespace quillmend
