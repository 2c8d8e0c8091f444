#include "message_box.h"

#include "program_state.h"

namespace {

void ShowMessageBox(const char* text, const char* caption, UINT icon) {
  MessageBoxA(mainWindow, text, caption, MB_OK | icon);
}

}  // namespace

void ShowError(const char* text, const char* caption) {
  ShowMessageBox(text, caption, MB_ICONERROR);
}

void ShowInformation(const char* text, const char* caption) {
  ShowMessageBox(text, caption, MB_ICONINFORMATION);
}
