// Quillmend's entry point: given arguments, run them as its command line and
// show no window; otherwise create the frame window with its dialog, then run
// the message loop until the frame is destroyed.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "command_line_main.h"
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
  if (__argc > 1) {
    return quillmend::cli::CommandLineMain(__argc, __argv);
  }
  moduleInstance = instance;
  if (!CreateMainWindow()) {
    MessageBoxA(nullptr, "Quillmend couldn't start!", nullptr, MB_OK);
    return 0;
  }
  // The conversions report their own lack of memory; anything else that
  // runs out ends the program with a word instead of without one.
  try {
    RunMessageLoop();
  } catch (const std::bad_alloc&) {
    MessageBoxA(nullptr, "Quillmend ran out of memory and has to stop.", nullptr, MB_OK | MB_ICONERROR);
  }
  return 1;
}
