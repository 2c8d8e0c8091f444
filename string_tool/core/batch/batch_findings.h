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
#include "voxpak_run_end.h"

namespace quillmend {

// One selected wave file and what became of its Voxpak run.
struct WaveRun {
  std::string folder;          // where the wave is, ending in a separator
  std::string waveName;        // as selected, without its folder
  bool attempted = false;      // its run was started and waited for
  ClipFileState clipBefore;    // its clip file just before the run
  std::string voxpakMessages;  // what the run wrote on its error stream
  VoxpakRunEnd end;            // how the run ended
  std::string convertedFrom;   // the format Voxpak was asked to convert from, or empty
};

// A wave that was converted to 8000 Hz 16-bit mono on its way into its clip.
struct ConvertedWave {
  std::string waveName;
  std::string fromFormat;
  bool operator==(const ConvertedWave&) const = default;
};

// Why a batch ended before every file had run, if it did.
enum class BatchStop {
  None,                  // every file ran
  Cancelled,             // the user cancelled; the running files were finished
  VoxpakNotFound,        // no Voxpak where it is looked for: nothing ran
  CodecLibraryNotFound,  // Voxpak's codec library is not beside it: nothing ran
  VoxpakNotStarted,      // a run could not be started; the batch stopped there
};

struct MissingClip {
  std::string clipName;
  std::string waveName;
  std::string voxpakMessage;  // one line; never empty
  std::size_t runIndex = 0;   // the wave's place among the runs

  bool operator==(const MissingClip&) const = default;
};

struct BatchFindings {
  std::size_t selected = 0;  // the files of the batch
  BatchStop stop = BatchStop::None;
  std::size_t runsDone = 0;
  std::vector<MissingClip> missing;       // in selection order
  std::vector<std::string> shortened;     // clip names, in selection order
  std::vector<std::string> notAttempted;  // wave names of a cancelled batch
  std::vector<ConvertedWave> converted;   // whose clips were written, in selection order

  bool HasReport() const {
    return !missing.empty() || !shortened.empty() || !notAttempted.empty() || !converted.empty();
  }
  bool operator==(const BatchFindings&) const = default;
};

// Where the clip file of a selected wave file is looked for.
std::string ExpectedClipPath(std::string_view batchFolder, std::string_view waveName);

// Looks at the clip file of every attempted run: missing when it is not
// readable now or is still the file from before the run, with what Voxpak
// said or how its run ended; shortened when the clip says its wave held more
// than Voxpak compresses; converted when the run was asked to convert and
// wrote its clip. The runs that were not attempted are listed only
// when the batch was cancelled.
BatchFindings CheckBatch(const std::vector<WaveRun>& runs, BatchStop stop);

// Voxpak's error stream as one line: its lines joined by " / ", or a line
// saying that it said nothing.
std::string OneLineVoxpakMessage(const std::string& messages);

}  // namespace quillmend
