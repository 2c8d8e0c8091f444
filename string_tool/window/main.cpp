// Quillmend's entry point: given arguments, run them as its command line and
// show no window; otherwise create the frame window with its dialog, then run
// the message loop until the frame is destroyed.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "command_line_main.h"
#include "main_window.h"
#include "memory_reserve.h"
#include "program_state.h"

namespace {

bool IsTabKey(const MSG& message) { return message.message == WM_KEYDOWN && message.wParam == VK_TAB; }

// Enter away from a push button (in a path field, say) would reach the
// dialog as its default command, which is Exit's id: it is dropped instead.
bool IsEnterAwayFromAButton(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) {
    return false;
  }
  HWND focus = GetFocus();
  const auto code = focus == nullptr ? 0 : SendMessageA(focus, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0;
}

// Tab and Shift+Tab move between the dialog's controls and Space and Enter
// press the focused button; Esc does nothing. Until a control has the focus
// the frame has it: Tab there goes to the first control, Shift+Tab to the
// last.
bool HandledAsDialogKey(MSG& message) {
  if (mainDialog == nullptr) {
    return false;
  }
  if (IsEnterAwayFromAButton(message)) {
    return true;
  }
  if (message.hwnd == mainWindow && IsTabKey(message)) {
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    HWND first = GetNextDlgTabItem(mainDialog, nullptr, FALSE);
    HWND target = backwards ? GetNextDlgTabItem(mainDialog, first, TRUE) : first;
    if (target != nullptr) {
      SendMessageA(mainDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    }
    return true;
  }
  return IsDialogMessageA(mainDialog, &message) != FALSE;
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (HandledAsDialogKey(message)) {
      continue;
    }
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
  memory_reserve::HoldMemoryReserve();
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
