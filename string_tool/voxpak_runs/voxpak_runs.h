// The Voxpak runs of a batch, several at once: each started without a
// console window, its output and error streams in a pipe of its own, and
// waited for to its end, or stopped once it has taken longer than allowed.
// The batch button and the command line both run Voxpak through this.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "voxpak_program.h"
#include "voxpak_run_end.h"

namespace quillmend::runs {

// The most runs kept going at once: what one wait on Windows can watch
// beside the message queue.
inline constexpr std::size_t kMostRunsAtOnce = 63;

// The most of a run's messages that is kept: enough for every message
// Voxpak writes about one file. The rest is read and dropped, so that a run
// never waits for its reader.
inline constexpr std::size_t kKeptMessageBytes = 4096;

// How many runs a batch keeps going at once by default: the machine's
// processor count, or the number in the environment variable
// QUILLMEND_BATCH_PROCESSES when it holds one; from 1 to kMostRunsAtOnce.
std::size_t ParallelRunCount();

// The processors this program may run on.
std::size_t ProcessorCount();

struct FinishedRun {
  std::size_t index;     // the number the run was started with
  std::string messages;  // its output and error streams (the first kKeptMessageBytes)
  VoxpakRunEnd end;
};

class VoxpakRuns {
 public:
  // Each run is stopped after `timeoutSeconds` seconds; 0 lets it take as
  // long as it takes.
  explicit VoxpakRuns(unsigned timeoutSeconds = 0);
  ~VoxpakRuns();  // waits for runs still going, so that none outlives the batch
  VoxpakRuns(const VoxpakRuns&) = delete;
  VoxpakRuns& operator=(const VoxpakRuns&) = delete;

  // Starts the run in the working folder (empty: the current one). False
  // when the process could not be started, with the system's error code in
  // `error`.
  bool Start(std::size_t index, const VoxpakRun& run, const std::string& workingFolder, int& error);

  std::size_t Running() const { return runs_.size(); }

  // Waits until one of the running processes has ended, or has been stopped
  // for taking too long, and returns it. Meanwhile `handleMessages` is called
  // whenever the thread has window messages waiting (Windows), or at least
  // every tenth of a second. Only with at least one run going.
  FinishedRun WaitForOne(const std::function<void()>& handleMessages);

 private:
  struct Run;  // the system's handles of one run
  FinishedRun Finish(std::size_t position, VoxpakRunEnd end);

  unsigned timeoutSeconds_;
  std::vector<std::unique_ptr<Run>> runs_;
};

}  // namespace quillmend::runs
