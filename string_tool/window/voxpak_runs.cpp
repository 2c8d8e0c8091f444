/*
 * Keeps a batch's child processes in runs_, each with its process handle and the reading end of
 * its own pipe. Start adds a run, WaitForOne blocks until one ends, and Finish takes it out,
 * closes its handles and hands back its messages. A wake-up that ends no run drains the pipes, so
 * that the children can keep writing.
 */
#include "voxpak_runs.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Enough for every message Voxpak writes about one file.
constexpr std::size_t kKeptMessageBytes = 4096;
// The pipe holds more than a run writes, so a run never waits for us; the
// wait still empties the pipes this often.
constexpr DWORD kPipeBytes = 65536;
constexpr DWORD kDrainIntervalMs = 100;

std::size_t ProcessorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwNumberOfProcessors;
}

}  // namespace

std::size_t ParallelRunCount() {
  std::size_t count = ProcessorCount();
  if (const char* asked = std::getenv("QUILLMEND_BATCH_PROCESSES")) {
    // Text that doesn't begin with a number gives 0 and keeps the processor count; "8" gives 8,
    // and "500" is cut to 63 below.
    const long number = std::strtol(asked, nullptr, 10);
    if (number > 0) count = static_cast<std::size_t>(number);
  }
  // One wait watches the processes and the message queue.
  return std::clamp<std::size_t>(count, 1, MAXIMUM_WAIT_OBJECTS - 1);
}

VoxpakRuns::~VoxpakRuns() {
  while (!runs_.empty()) {
    WaitForSingleObject(runs_.back().process, INFINITE);
    Finish(runs_.size() - 1);
  }
}

bool VoxpakRuns::Start(std::size_t index, std::string commandLine, const std::string& workingFolder,
                       DWORD& error) {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, kPipeBytes)) {
    error = GetLastError();
    return false;
  }
  // Only this run's writing end is inheritable, and only while it starts, so
  // no other run holds it.
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // Standard output and standard error share the pipe, so messages can hold both.
  startup.hStdOutput = writing;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, workingFolder.c_str(), &startup,
                                      &process) != 0;
  // Taken before CloseHandle, which could replace the error code.
  error = started ? 0 : GetLastError();
  // The child has its own copy; left open and inheritable, this one would pass to the next run
  // started.
  CloseHandle(writing);
  if (!started) {
    CloseHandle(reading);
    return false;
  }
  CloseHandle(process.hThread);
  runs_.push_back({index, process.hProcess, reading, {}});
  return true;
}

void VoxpakRuns::Drain(Run& run) {
  DWORD waiting = 0;
  // Peeking first keeps ReadFile from blocking on the empty pipe of a run still going.
  while (PeekNamedPipe(run.errorStream, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
    std::string bytes(waiting, '\0');
    DWORD read = 0;
    if (!ReadFile(run.errorStream, bytes.data(), waiting, &read, nullptr) || read == 0) {
      return;
    }
    // With 4000 bytes kept and 300 read, 96 are added; the rest is dropped, but still read so that
    // the pipe empties.
    const std::size_t room = kKeptMessageBytes - std::min(kKeptMessageBytes, run.messages.size());
    run.messages.append(bytes, 0, std::min<std::size_t>(room, read));
  }
}

FinishedRun VoxpakRuns::Finish(std::size_t position) {
  Run run = runs_[position];
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(position));
  // Picks up what the run wrote between the last drain and its end.
  Drain(run);
  CloseHandle(run.process);
  CloseHandle(run.errorStream);
  return {run.index, std::move(run.messages)};
}

FinishedRun VoxpakRuns::WaitForOne(const std::function<void()>& handleMessages) {
  for (;;) {
    std::vector<HANDLE> processes;
    for (const Run& run : runs_) processes.push_back(run.process);
    const auto count = static_cast<DWORD>(processes.size());
    const DWORD woken =
        MsgWaitForMultipleObjects(count, processes.data(), FALSE, kDrainIntervalMs, QS_ALLINPUT);
    // A result below count is a position in runs_, since processes was filled in the same order;
    // count itself means that messages are waiting.
    if (woken < WAIT_OBJECT_0 + count) {
      return Finish(woken - WAIT_OBJECT_0);
    }
    if (woken == WAIT_OBJECT_0 + count) {
      handleMessages();
    } else if (woken == WAIT_FAILED) {
      WaitForMultipleObjects(count, processes.data(), FALSE, kDrainIntervalMs);
    }
    for (Run& run : runs_) Drain(run);
  }
}
