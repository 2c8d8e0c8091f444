/*
 * Looks at each run's expected clip path again after the batch and compares its state with the one
 * taken before that run.
 */
#include "missing_clips.h"

#include "expected_clip_name.h"

namespace quillmend {

std::string ExpectedClipPath(std::string_view batchFolder, std::string_view waveName) {
  // No separator is added here, so the folder must end with its own.
  return std::string(batchFolder) + ExpectedClipName(waveName);
}

std::vector<std::string> MissingClipNames(std::string_view batchFolder,
                                          const std::vector<std::string>& waveNames,
                                          const std::vector<ClipFileState>& clipsBeforeRuns) {
  std::vector<std::string> missing;
  // States may be fewer than names: with five names and two states, only runs 0 and 1 are judged.
  for (std::size_t run = 0; run < clipsBeforeRuns.size() && run < waveNames.size(); ++run) {
    const ClipFileState after = ReadClipFileState(ExpectedClipPath(batchFolder, waveNames[run]));
    if (!WrittenBetween(clipsBeforeRuns[run], after)) {
      missing.push_back(ExpectedClipName(waveNames[run]));
    }
  }
  return missing;
}

}  // namespace quillmend
