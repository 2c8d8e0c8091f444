// The Voxpak runs of a batch, several at once: each started without a console
// window with its error stream in a pipe of its own, and waited for to its
// end, however long it takes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// How many runs a batch keeps going at once: the machine's processor count,
// or the number in the environment variable QUILLMEND_BATCH_PROCESSES when it
// holds one; at least 1 and at most what one wait can watch.
std::size_t ParallelRunCount();

struct FinishedRun {
  std::size_t index;     // the number the run was started with
  std::string messages;  // its error stream (the first few kilobytes)
};

class VoxpakRuns {
 public:
  VoxpakRuns() = default;
  ~VoxpakRuns();  // waits for runs still going, so that none outlives the batch
  VoxpakRuns(const VoxpakRuns&) = delete;
  VoxpakRuns& operator=(const VoxpakRuns&) = delete;

  // Starts the command line in the working folder. False when the process
  // could not be started, with the system's error code in `error`.
  bool Start(std::size_t index, std::string commandLine, const std::string& workingFolder,
             DWORD& error);

  std::size_t Running() const { return runs_.size(); }

  // Waits until one of the running processes has ended and returns it.
  // Meanwhile `handleMessages` is called whenever the thread has messages.
  // Only with at least one run going.
  FinishedRun WaitForOne(const std::function<void()>& handleMessages);

 private:
  struct Run {
    std::size_t index;
    HANDLE process;
    HANDLE errorStream;  // the pipe's reading end
    std::string messages;
  };
  static void Drain(Run& run);
  FinishedRun Finish(std::size_t position);

  std::vector<Run> runs_;
};
