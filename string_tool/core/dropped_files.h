// What files dropped on the window ask for: a string file (.wch, or its
// .idx), a text listing (.txt), or a batch of exactly the dropped wave files
// (.wav, all in one folder). Anything else is refused, naming the file.
#pragma once

#include <string>
#include <vector>

#include "wave_selection.h"

namespace quillmend {

struct DroppedFiles {
  enum class Kind { StringFile, TextListing, WaveFiles, Refused };
  Kind kind;
  std::string path;      // the string file or text listing; the file refused
  std::string refusal;   // why, for a refused drop
  WaveSelection waves;   // for wave files: their folder and names in drop order
};

// Paths are full Windows paths as the system hands them over ("\" between
// folders). A dropped .idx stands for the .wch beside it.
DroppedFiles ReadDroppedFiles(const std::vector<std::string>& paths);

// The question before a dropped batch runs.
std::string ConfirmDroppedWaves(std::size_t count);

inline constexpr const char* kDropRefused = "The dropped file can't be used.";
inline constexpr const char* kDropConfirmCaption = "Compress wav Files";

}  // namespace quillmend
