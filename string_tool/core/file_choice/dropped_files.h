// What files dropped on the window ask for: a string file (.wch, or its
// .idx, or both of one pair) and a text listing (.txt), one of each at most;
// a batch of exactly the dropped wave files (.wav, all in one folder); or,
// for one dropped folder, a batch of the wave files in it. Anything else is
// refused, naming the file, and so is a drop that holds a name Windows would
// change (a dot or space at its end).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wave_selection.h"

namespace quillmend {

struct DroppedFiles {
  enum class Kind { Choices, WaveFiles, WaveFolder, Refused };
  Kind kind;
  std::string stringFile;   // Choices: the string file chosen, or empty
  std::string textListing;  // Choices: the text listing chosen, or empty
  std::string path;         // Refused: the file refused; WaveFolder: the folder, ending in "\"
  std::string refusal;      // why, for a refused drop
  WaveSelection waves;      // WaveFiles: their folder and names in drop order
};

// Paths are full Windows paths as the system hands them over ("\" between
// folders). A dropped .idx stands for the .wch beside it. `isFolder` tells
// the folders among them.
DroppedFiles ReadDroppedFiles(const std::vector<std::string>& paths,
                              const std::function<bool(const std::string&)>& isFolder = {});

// The wave files among the names of a folder's files (one level): the names
// ending in ".wav" in any case, sorted so that a batch runs in the same order
// on every system.
WaveSelection WavesInFolder(const std::string& folder, std::vector<std::string> fileNames);

// The question before a dropped batch runs.
std::string ConfirmDroppedWaves(std::size_t count);
std::string ConfirmWavesInFolder(std::size_t count, const std::string& folder);

inline constexpr const char* kDropRefused = "The dropped file can't be used.";
inline constexpr const char* kDropConfirmCaption = "Compress wav Files";
inline constexpr const char* kFolderWithoutWaves = "The dropped folder holds no .wav files.";
// A drop while a batch runs is not taken.
inline constexpr const char* kDropDuringBatch =
    "A batch is running: the dropped files were not taken. Drop them again once the batch is done.";
inline constexpr const char* kDropDuringBatchCaption = "Batch Running";

}  // namespace quillmend
