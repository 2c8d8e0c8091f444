/*
 * Start launches a process with its output in a pipe and adds it to runs_. WaitForOne then watches
 * the process handles, the message queue and the time limits together, emptying the pipes between
 * wake-ups. It and the destructor pass an ended run to Finish, which takes the last messages,
 * settles how the run ended and closes its handles. Finish erases the entry and so shifts later
 * positions, which is why callers know a run by its index.
 */
#include <windows.h>

#include <algorithm>

#include "voxpak_runs.h"

namespace quillmend::runs {
namespace {

// The pipe holds more than a run writes, so a run never waits for us; the
// wait still empties the pipes this often.
constexpr DWORD kPipeBytes = 65536;
constexpr DWORD kDrainIntervalMs = 100;

// What a run ended by TerminateProcess exits with.
constexpr UINT kStoppedExitCode = 1;

}  // namespace

std::size_t ProcessorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwNumberOfProcessors;
}

// Owns both handles but has no destructor: they are closed in Finish, so an entry must leave runs_
// through it.
struct VoxpakRuns::Run {
  std::size_t index;
  HANDLE process;
  HANDLE stream;  // the pipe's reading end
  ULONGLONG startedMs;
  std::string messages;

  void Drain() {
    DWORD waiting = 0;
    // Looks before reading, since ReadFile would block on an empty pipe whose run is still going.
    while (PeekNamedPipe(stream, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
      std::string bytes(waiting, '\0');
      DWORD read = 0;
      if (!ReadFile(stream, bytes.data(), waiting, &read, nullptr) || read == 0) return;
      // With 4000 bytes kept and 500 read, room is 96: 96 are appended and 404 dropped.
      const std::size_t room = kKeptMessageBytes - std::min(kKeptMessageBytes, messages.size());
      messages.append(bytes, 0, std::min<std::size_t>(room, read));
    }
  }
};

VoxpakRuns::VoxpakRuns(unsigned timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

VoxpakRuns::~VoxpakRuns() {
  while (!runs_.empty()) {
    WaitForSingleObject(runs_.back()->process, INFINITE);
    Finish(runs_.size() - 1, {});
  }
}

bool VoxpakRuns::Start(std::size_t index, const VoxpakRun& run, const std::string& workingFolder,
                       int& error) {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, kPipeBytes)) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  // Only this run's writing end is inheritable, and only while it starts, so
  // no other run holds it.
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writing;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  // CreateProcessA takes a writable buffer, so it gets a copy of the constant run's text.
  std::string commandLine = run.commandLine;
  // The run inherits this error mode: a library its loader can't find, or a
  // crash, ends it with a status instead of waiting on a system dialog.
  const UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const bool started =
      CreateProcessA(run.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                     nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                     &process) != 0;
  // Read at once, before the calls below can replace the last error.
  error = started ? 0 : static_cast<int>(GetLastError());
  SetErrorMode(errorMode);
  CloseHandle(writing);
  if (!started) {
    CloseHandle(reading);
    return false;
  }
  CloseHandle(process.hThread);
  runs_.push_back(std::make_unique<Run>(Run{index, process.hProcess, reading, GetTickCount64(), {}}));
  return true;
}

FinishedRun VoxpakRuns::Finish(std::size_t position, VoxpakRunEnd end) {
  std::unique_ptr<Run> run = std::move(runs_[position]);
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(position));
  // The process has ended by now, so this takes whatever it wrote since the last drain.
  run->Drain();
  // A time-out passed in by the caller is kept; otherwise the exit code decides.
  if (end.kind == VoxpakRunEnd::Kind::Exited) {
    DWORD exitCode = 0;
    if (GetExitCodeProcess(run->process, &exitCode)) end = WindowsRunEnd(exitCode);
  }
  CloseHandle(run->process);
  CloseHandle(run->stream);
  return {run->index, std::move(run->messages), std::move(end)};
}

FinishedRun VoxpakRuns::WaitForOne(const std::function<void()>& handleMessages) {
  const ULONGLONG allowedMs = 1000ull * timeoutSeconds_;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    DWORD waitMs = kDrainIntervalMs;
    std::vector<HANDLE> processes;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      Run& run = *runs_[i];
      if (timeoutSeconds_ > 0) {
        if (now - run.startedMs >= allowedMs) {
          TerminateProcess(run.process, kStoppedExitCode);
          // TerminateProcess only begins the end, so the process is waited for before its pipe is
          // drained.
          WaitForSingleObject(run.process, INFINITE);
          return Finish(i, TimedOutRunEnd(timeoutSeconds_));
        }
        // With a limit of 30 s, a run started at 1000 ms and looked at at 30960 ms shortens the
        // wait to 40 ms.
        waitMs = std::min<DWORD>(waitMs, static_cast<DWORD>(run.startedMs + allowedMs - now));
      }
      processes.push_back(run.process);
    }
    const auto count = static_cast<DWORD>(processes.size());
    const DWORD woken = MsgWaitForMultipleObjects(count, processes.data(), FALSE, waitMs, QS_ALLINPUT);
    // The handles were gathered in the order of runs_, so the offset is also the run's position.
    if (woken < WAIT_OBJECT_0 + count) {
      return Finish(woken - WAIT_OBJECT_0, {});
    }
    if (woken == WAIT_OBJECT_0 + count) {
      handleMessages();
    } else if (woken == WAIT_FAILED) {
      WaitForMultipleObjects(count, processes.data(), FALSE, waitMs);
    }
    for (auto& run : runs_) run->Drain();
  }
}

}  // namespace quillmend::runs
