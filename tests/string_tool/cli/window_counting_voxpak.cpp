// A stand-in for voxpak.exe that writes, as the clip file of its wave file,
// how many visible windows the program that started it has while it runs,
// so that a test on a display sees whether quillmend.exe given arguments
// shows any window. It reads no wave.
#include <windows.h>
#include <tlhelp32.h>

#include <fstream>
#include <string>
#include <utility>

namespace {

DWORD ParentProcessId() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parent;
}

BOOL CALLBACK CountIfVisibleAndOwned(HWND window, LPARAM counting) {
  auto& [process, count] = *reinterpret_cast<std::pair<DWORD, int>*>(counting);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == process && IsWindowVisible(window)) ++count;
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  std::pair<DWORD, int> counting{ParentProcessId(), 0};
  EnumWindows(CountIfVisibleAndOwned, reinterpret_cast<LPARAM>(&counting));
  std::string clip = argv[2];
  clip = clip.substr(0, clip.size() - 4) + ".lh";  // the test gives NAME.wav
  std::ofstream out(clip, std::ios::binary);
  out << "windows of the caller: " << counting.second << "\n";
  return out ? 0 : 1;
}
