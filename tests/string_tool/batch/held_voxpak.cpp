// A stand-in for voxpak.exe that holds each run until the test lets it go,
// so that a test can look at Quillmend's windows while a run lasts. The
// environment variable HELD_VOXPAK_EVENTS names what the test made:
// "<name>-started", a semaphore counted up when a run begins, and
// "<name>-release", an event waited for, which lets one run go.
// It writes no clip file.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// A test that never lets go has failed; the run ends on its own then.
constexpr DWORD kLongestHoldMs = 60000;


}  // namespace

int main() {
  const char* events = std::getenv("HELD_VOXPAK_EVENTS");
  if (events == nullptr) {
    return 2;
  }
  HANDLE started = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (std::string(events) + "-started").c_str());
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (std::string(events) + "-release").c_str());
  if (started == nullptr || release == nullptr) {
    return 2;
  }
  ReleaseSemaphore(started, 1, nullptr);
  return WaitForSingleObject(release, kLongestHoldMs) == WAIT_OBJECT_0 ? 0 : 3;
}
