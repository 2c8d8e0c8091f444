// What a batch found once its Voxpak runs were over: which clip files are
// missing and what Voxpak said about them, which clips were shortened, and
// which files were never attempted. The report file and the summary are made
// from it, whoever ran the batch.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "clip_file_state.h"

namespace quillmend {

// One selected wave file and what became of its Voxpak run.
struct WaveRun {
  std::string folder;          // where the wave is, ending in a separator
  std::string waveName;        // as selected, without its folder
  bool attempted = false;      // its run was started and waited for
  ClipFileState clipBefore;    // its clip file just before the run
  std::string voxpakMessages;  // what the run wrote on its error stream
};

struct MissingClip {
  std::string clipName;
  std::string waveName;
  std::string voxpakMessage;  // one line; never empty
};

struct BatchFindings {
  std::size_t runsDone = 0;
  std::vector<MissingClip> missing;       // in selection order
  std::vector<std::string> shortened;     // clip names, in selection order
  std::vector<std::string> notAttempted;  // wave names of a cancelled batch

  bool HasReport() const { return !missing.empty() || !shortened.empty() || !notAttempted.empty(); }
  bool operator==(const BatchFindings&) const = default;
};

inline bool operator==(const MissingClip& a, const MissingClip& b) {
  return a.clipName == b.clipName && a.waveName == b.waveName && a.voxpakMessage == b.voxpakMessage;
}

// Where the clip file of a selected wave file is looked for.
std::string ExpectedClipPath(std::string_view batchFolder, std::string_view waveName);

// Looks at the clip file of every attempted run: missing when it is not
// readable now or is still the file from before the run; shortened when the
// clip says its wave held more than Voxpak compresses. The runs that were not
// attempted are listed only when the batch was cancelled.
BatchFindings CheckBatch(const std::vector<WaveRun>& runs, bool cancelled);

// Voxpak's error stream as one line: its lines joined by " / ", or a line
// saying that it said nothing.
std::string OneLineVoxpakMessage(const std::string& messages);

}  // namespace quillmend
