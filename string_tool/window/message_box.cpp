/*
 * Shows message boxes in two ways: modal ones owned by mainWindow, which hold the caller until OK,
 * and a notice on a thread of its own, which lets the caller go on.
 */
#include "message_box.h"

#include <atomic>
#include <string>
#include <thread>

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

void ShowNoticeAside(const char* text, const char* caption) {
  static std::atomic<bool> showing{false};
  if (showing.exchange(true)) {
    return;
  }
  // The texts are copied because the thread can outlive the caller's buffers.
  std::thread([text = std::string(text), caption = std::string(caption)] {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
    showing = false;
  }).detach();
}
