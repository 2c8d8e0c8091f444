// A whole batch of Voxpak runs, for the batch button and the command line
// alike: up to a number of runs going at once, started in the order of the
// batch, each wave's clip file looked at just before its run starts, until
// every file has run, a run can't be started or the caller cancels; the runs
// going then are waited for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch_findings.h"
#include "voxpak_program.h"

namespace quillmend::runs {

// What the caller of a batch is asked and told while it runs.
struct BatchWatch {
  // Asked before each round of starts; once true, no further run starts.
  std::function<bool()> cancelled = [] { return false; };
  // Run `index` is about to start.
  std::function<void(std::size_t index)> starting = [](std::size_t) {};
  // Called while the runs are waited for, as VoxpakRuns::WaitForOne calls it.
  std::function<void()> handleMessages = [] {};
  // A run has ended; `runsDone` of them have so far.
  std::function<void(std::size_t runsDone)> finished = [](std::size_t) {};
};

struct BatchEnd {
  BatchStop stop = BatchStop::None;  // None, Cancelled or VoxpakNotStarted
  std::size_t started = 0;           // runs started; with VoxpakNotStarted, the one that failed
  int startError = 0;                // the system's reason a run could not start, or 0
};

struct BatchSetting {
  std::size_t runsAtOnce = 1;
  unsigned timeoutSeconds = 0;  // per run; 0 for none
  std::string workingFolder;    // of every run; empty for the current one
};

// Runs prepared[i] for waves[i] (the two of one length) and fills in what
// became of each wave's run: its clip before, whether it was attempted, its
// messages and how it ended.
BatchEnd RunWaveBatch(const std::vector<VoxpakRun>& prepared, std::vector<WaveRun>& waves,
                      const BatchSetting& setting, const BatchWatch& watch);

}  // namespace quillmend::runs
