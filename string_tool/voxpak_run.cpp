/*
 * RunVoxpak blocks the calling thread in WaitPainting, which wakes only to paint and to answer
 * sent messages. Posted input stays queued meanwhile and is removed once the process has ended.
 */
#include "voxpak_run.h"

#include <windows.h>

namespace {

void PaintPendingWindows() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    DispatchMessageA(&message);
  }
}

void DropQueuedInput() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
  }
}

// Wakes for paint requests and sent messages only; peeking at WM_PAINT also
// answers the sent ones.
void WaitPainting(HANDLE process) {
  for (;;) {
    const DWORD woken =
        MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) {
      return;
    }
    // Neither the process nor the queue woke the wait, so it failed; a plain wait still holds the
    // caller to the end, without painting.
    if (woken != WAIT_OBJECT_0 + 1) {
      WaitForSingleObject(process, INFINITE);
      return;
    }
    PaintPendingWindows();
  }
}

}  // namespace

bool RunVoxpak(std::string commandLine, const std::string& workingFolder) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;  // 68 bytes, every other field zero
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, workingFolder.c_str(), &startup, &process)) {
    return false;
  }
  // The process handle must stay open until the wait is over.
  CloseHandle(process.hThread);
  WaitPainting(process.hProcess);
  CloseHandle(process.hProcess);
  DropQueuedInput();
  return true;
}
