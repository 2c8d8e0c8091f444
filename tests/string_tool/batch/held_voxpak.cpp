// A stand-in for voxpak.exe that holds each run until the test lets it go,
// so that a test can look at Quillmend's windows while a run lasts. The
// environment variable HELD_VOXPAK_EVENTS names two events made by the test:
// "<name>-started", set when a run begins, and "<name>-release", waited for.
// It writes no clip file.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// A test that never lets go has failed; the run ends on its own then.
constexpr DWORD kLongestHoldMs = 60000;

HANDLE OpenNamedEvent(const std::string& name, DWORD access) {
  return OpenEventA(access, FALSE, name.c_str());
}

}  // namespace

int main() {
  const char* events = std::getenv("HELD_VOXPAK_EVENTS");
  if (events == nullptr) {
    return 2;
  }
  HANDLE started = OpenNamedEvent(std::string(events) + "-started", EVENT_MODIFY_STATE);
  HANDLE release = OpenNamedEvent(std::string(events) + "-release", SYNCHRONIZE);
  if (started == nullptr || release == nullptr) {
    return 2;
  }
  SetEvent(started);
  return WaitForSingleObject(release, kLongestHoldMs) == WAIT_OBJECT_0 ? 0 : 3;
}
