#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "voxpak_runs.h"

extern char** environ;

namespace quillmend::runs {
namespace {

using Clock = std::chrono::steady_clock;

// How often the wait looks at the clock and calls the caller back.
constexpr int kPollIntervalMs = 100;
// A run whose streams have closed is about to end: it is looked at again
// soon, for a while; one that goes on without them is looked at as the others.
constexpr int kEndingPollMs = 1;
constexpr auto kEndingWhile = std::chrono::milliseconds(100);

// What the dynamic loader says, with status 127, when it can't start a program.
constexpr char kLoaderFailure[] = "error while loading shared libraries";

VoxpakRunEnd PosixRunEnd(int status, const std::string& messages) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = sigabbrev_np(signal);
    return {VoxpakRunEnd::Kind::Crashed,
            "signal " + std::to_string(signal) + (name ? std::string(", SIG") + name : "")};
  }
  const std::size_t loader = messages.find(kLoaderFailure);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && loader != std::string::npos) {
    std::string reason = messages.substr(loader, messages.find('\n', loader) - loader);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
    return {VoxpakRunEnd::Kind::NotStarted, reason};
  }
  return {};
}

}  // namespace

std::size_t ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

struct VoxpakRuns::Run {
  std::size_t index;
  pid_t process;
  int stream;  // the pipe's reading end, -1 once the run has closed its end
  Clock::time_point started;
  std::string messages;
  Clock::time_point streamClosed{};

  // Takes what the pipe holds now; closes it at its end.
  void Drain() {
    char bytes[4096];
    for (;;) {
      const ssize_t read = ::read(stream, bytes, sizeof bytes);
      if (read > 0) {
        const std::size_t room = kKeptMessageBytes - std::min(kKeptMessageBytes, messages.size());
        messages.append(bytes, std::min<std::size_t>(room, static_cast<std::size_t>(read)));
        continue;
      }
      if (read < 0 && errno == EINTR) continue;
      if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      close(stream);
      stream = -1;
      streamClosed = Clock::now();
      return;
    }
  }
};

VoxpakRuns::VoxpakRuns(unsigned timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

VoxpakRuns::~VoxpakRuns() {
  while (!runs_.empty()) {
    Run& run = *runs_.back();
    if (run.stream >= 0) close(run.stream);
    int status = 0;
    while (waitpid(run.process, &status, 0) < 0 && errno == EINTR) {
    }
    runs_.pop_back();
  }
}

bool VoxpakRuns::Start(std::size_t index, const VoxpakRun& run, const std::string& workingFolder,
                       int& error) {
  int pipe[2];
  // Both ends stay out of every other run; the run's copy of the writing end
  // is made as it starts.
  if (pipe2(pipe, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

  std::vector<std::string> words = {run.program};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  pid_t process = 0;
  error = posix_spawn(&process, run.program.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe[1]);
  if (error != 0) {
    close(pipe[0]);
    return false;
  }
  fcntl(pipe[0], F_SETFL, fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
  runs_.push_back(std::make_unique<Run>(Run{index, process, pipe[0], Clock::now(), {}}));
  return true;
}

FinishedRun VoxpakRuns::Finish(std::size_t position, VoxpakRunEnd end) {
  std::unique_ptr<Run> run = std::move(runs_[position]);
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(position));
  if (run->stream >= 0) {
    run->Drain();
    if (run->stream >= 0) close(run->stream);
  }
  return {run->index, std::move(run->messages), std::move(end)};
}

FinishedRun VoxpakRuns::WaitForOne(const std::function<void()>& handleMessages) {
  const auto allowed = std::chrono::seconds(timeoutSeconds_);
  for (;;) {
    // A run whose streams are closed has ended or is about to.
    const auto now = Clock::now();
    bool ending = false;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      Run& run = *runs_[i];
      if (run.stream >= 0) continue;
      int status = 0;
      const pid_t ended = waitpid(run.process, &status, WNOHANG);
      if (ended == run.process) return Finish(i, PosixRunEnd(status, run.messages));
      ending = ending || now - run.streamClosed < kEndingWhile;
    }
    // A run that has taken too long is stopped.
    for (std::size_t i = 0; timeoutSeconds_ > 0 && i < runs_.size(); ++i) {
      Run& run = *runs_[i];
      if (now - run.started < allowed) continue;
      kill(run.process, SIGKILL);
      int status = 0;
      while (waitpid(run.process, &status, 0) < 0 && errno == EINTR) {
      }
      return Finish(i, TimedOutRunEnd(timeoutSeconds_));
    }

    std::vector<pollfd> streams;
    for (const auto& run : runs_) {
      if (run->stream >= 0) streams.push_back({run->stream, POLLIN, 0});
    }
    int waitMs = ending ? kEndingPollMs : kPollIntervalMs;
    for (const auto& run : runs_) {
      if (timeoutSeconds_ == 0) break;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(run->started + allowed - now);
      waitMs = std::min<int>(waitMs, static_cast<int>(std::max<long long>(left.count(), 0)));
    }
    poll(streams.data(), streams.size(), waitMs);
    for (auto& run : runs_) {
      if (run->stream >= 0) run->Drain();
    }
    handleMessages();
  }
}

}  // namespace quillmend::runs
