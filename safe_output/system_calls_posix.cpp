#include "system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "call_faults.h"

namespace safe_output::system {

NameLimits Limits() { return {PATH_MAX - 1, NAME_MAX}; }

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

bool ProcessMayBeRunning(unsigned long processId) {
  if (processId == 0 || processId > static_cast<unsigned long>(INT_MAX)) return false;
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

Creation CreateExclusive(const std::string& path, std::FILE*& stream) {
  stream = nullptr;
  // O_EXCL with O_CREAT fails on any existing name, a link included.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return errno == EEXIST ? Creation::kNameTaken : Creation::kFailed;
  // The lock tells a later run that the file is still being written.
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || (stream = fdopen(descriptor, "wb")) == nullptr) {
    close(descriptor);
    unlink(path.c_str());
    return Creation::kFailed;
  }
  return Creation::kCreated;
}

bool FlushToDisk(std::FILE* stream) {
  return std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
}

void CopyPermissions(std::FILE* stream, const std::string& model) {
  struct stat status;
  if (stat(model.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    (void)fchmod(fileno(stream), status.st_mode & 07777);
  }
}

namespace {

// A rename is on the disk once the folder that holds the new name is.
bool SyncFolderOf(const std::string& path) {
  const std::string_view folder = FolderOf(path);
  const std::string folderPath = folder.empty() ? std::string(".") : std::string(folder);
  const int descriptor = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = fsync(descriptor) == 0;
  close(descriptor);
  return synced;
}

}  // namespace

bool MoveOver(const std::string& from, const std::string& to) {
  if (!FileCallAllowed(FileCall::kRename, to)) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  // The new name is in place; a folder that cannot be synced (some network
  // file systems refuse) does not undo that.
  (void)SyncFolderOf(to);
  return true;
}

bool RemoveIfNotHeld(const std::string& path) {
  if (!FileCallAllowed(FileCall::kRemove, path)) return false;
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  const bool removable = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                         flock(descriptor, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0;
  close(descriptor);
  return removable;
}

bool Remove(const std::string& path) {
  // A link at one of our names is not ours: it stays, as on Windows.
  if (!FileCallAllowed(FileCall::kRemove, path)) return false;
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && unlink(path.c_str()) == 0;
}

std::intptr_t LockFolder(const std::string& folder) {
  // A lock on the folder itself: the same for every spelling of its path.
  const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  int locked;
  while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

void UnlockFolder(std::intptr_t held) {
  if (held >= 0) close(static_cast<int>(held));
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return names;
  while (const dirent* entry = readdir(directory)) names.emplace_back(entry->d_name);
  closedir(directory);
  return names;
}

bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

bool IsLink(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::string> LinkedFile(const std::string& path) {
  // Each link is read in turn, so that a link to a file that does not exist
  // yet still says where that file belongs; a loop of links leads nowhere.
  constexpr int kMostLinks = 40;
  std::string current = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    if (!IsLink(current)) return hop == 0 ? std::nullopt : std::optional<std::string>(current);
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
    if (length <= 0) return std::nullopt;
    const std::string leadsTo(target, static_cast<std::size_t>(length));
    current = leadsTo.front() == '/' ? leadsTo : std::string(FolderOf(current)) + leadsTo;
  }
  return std::nullopt;
}

bool SameName(const std::string& first, const std::string& second) {
  std::error_code error;
  const auto absoluteFirst = std::filesystem::absolute(first, error).lexically_normal();
  if (error) return false;
  const auto absoluteSecond = std::filesystem::absolute(second, error).lexically_normal();
  return !error && absoluteFirst == absoluteSecond;
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  // The owner's write bit counts even for a user (root) whom the system would
  // let write: it is what the file's owner said, and what Windows shows.
  if ((status.st_mode & S_IWUSR) == 0) return true;
  return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return Identity{static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino)};
}

}  // namespace safe_output::system
