/*
 * Takes a snapshot of a clip file and tells from two of them whether a run wrote the clip. Both
 * platforms read through an open handle, so the values of a snapshot belong to one file even if
 * another is renamed over the path meanwhile. One snapshot has to be taken before the run starts,
 * the other after it has ended.
 */
#include "clip_file_state.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmend {

#ifdef _WIN32

namespace {

// The high half is widened before the shift, as a 32-bit value can't be shifted by 32: Join(1, 0)
// is 4294967296.
std::uint64_t Join(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

}  // namespace

ClipFileState ReadClipFileState(const std::string& path) {
  // Shared with every access, so that looking never disturbs a writer.
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {};
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {};
  }
  return {true, Join(information.nFileSizeHigh, information.nFileSizeLow),
          Join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime),
          information.dwVolumeSerialNumber,
          Join(information.nFileIndexHigh, information.nFileIndexLow)};
}

#else

ClipFileState ReadClipFileState(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return {};
  }
  struct stat status;
  const bool known = fstat(file, &status) == 0;
  close(file);
  // A directory opens with O_RDONLY too, so the type has to be checked here.
  if (!known || !S_ISREG(status.st_mode)) {
    return {};
  }
  // 2 s and 5 ns become 2000000005.
  const auto nanoseconds = static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                           static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
  return {true, static_cast<std::uint64_t>(status.st_size), nanoseconds,
          static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

#endif

// A clip that vanished differs from before as well, hence the test of readable.
bool WrittenBetween(const ClipFileState& before, const ClipFileState& after) {
  return after.readable && after != before;
}

}  // namespace quillmend
