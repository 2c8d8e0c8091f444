// The wave files chosen in the multi-select file dialog, taken apart from the
// dialog's file-name buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmend {

struct WaveSelection {
  // Ends in "\" so that each name can be appended to it.
  std::string batchFolder;
  std::vector<std::string> names;
  // False when the list is cut short: it doesn't end with an empty name
  // inside the buffer, or runs into bytes that the dialog did not write
  // (the caller fills the buffer with a control character first).
  bool complete = true;
};

// The buffer comes back in one of two forms, and firstNameOffset is where the
// dialog says the first file name begins:
//   several files: folder NUL name NUL name NUL ... NUL (an empty name ends it)
//   one file:      full path NUL NUL, with the offset at the name in the path
// The names are read from the offset up to the empty name (or the buffer's
// end, which marks the list as cut); in the one-file form, the one name up
// to its NUL. The batch folder is the text before the offset, cut at its first NUL,
// followed by "\": D:\sounds\ for several files in D:\sounds, D:\sounds\\ for
// the one file D:\sounds\radio1.wav, which the platform reads as D:\sounds\.
WaveSelection ReadWaveSelection(std::string_view buffer, std::size_t firstNameOffset);

}  // namespace quillmend
