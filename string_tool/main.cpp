// Quillmend's entry point: create the frame window with its dialog, then run
// the message loop until the frame is destroyed.
#include <windows.h>

#include "main_window.h"
#include "program_state.h"

namespace {

// No accelerators and no dialog keyboard navigation: messages go straight to
// their windows.
void RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  moduleInstance = instance;
  if (!CreateMainWindow()) {
    MessageBoxA(nullptr, "Quillmend couldn't start!", nullptr, MB_OK);
    return 0;
  }
  RunMessageLoop();
  return 1;
}
