/*
 * Finds an executable voxpak and runs it as a child process whose output is caught in a temporary
 * file. PrepareVoxpakRun joins the folder found with the wave path, and RunToEnd starts that
 * program, waits for it and reads the messages back.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "voxpak_process.h"

extern char** environ;

namespace quillmend::cli {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

const char* VoxpakFileName() { return "voxpak"; }

std::string ProgramFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("./") : self.parent_path().string() + "/";
}

std::optional<std::string> FindVoxpakFolder() {
  for (const std::string& folder : {std::string("./"), ProgramFolder()}) {
    if (IsExecutableFile(folder + VoxpakFileName())) return folder;
  }
  return std::nullopt;
}

// Gives a run every time: the arguments go to the child as an array, so commandLine stays empty
// and no length is checked here.
std::optional<VoxpakRun> PrepareVoxpakRun(const std::string& voxpakFolder, const WavePath& wave) {
  return VoxpakRun{voxpakFolder + VoxpakFileName(), wave.Joined(), {}};
}

std::optional<std::string> RunToEnd(const VoxpakRun& run) {
  // A file, not a pipe: voxpak never waits for us to read.
  std::FILE* messages = std::tmpfile();
  if (messages == nullptr) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share one open file and its position, so neither overwrites the other's text.
  posix_spawn_file_actions_adddup2(&actions, fileno(messages), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(messages), STDERR_FILENO);

  std::string program = run.program;
  std::string option = "-c";
  std::string wave = run.wavePath;
  char* arguments[] = {program.data(), option.data(), wave.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fclose(messages);
    return std::nullopt;
  }
  int status = 0;
  // A signal can break off the wait with EINTR; without the retry the messages could be read
  // before voxpak had ended.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  std::string text(kKeptVoxpakMessageBytes, '\0');
  // The child's writes moved the shared position to the end of its text.
  std::rewind(messages);
  text.resize(std::fread(text.data(), 1, text.size(), messages));
  std::fclose(messages);
  return text;
}

}  // namespace quillmend::cli
