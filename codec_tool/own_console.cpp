#include "own_console.h"

#if defined(_WIN32)
#include <windows.h>
#endif

bool RunsInItsOwnConsole() {
#if defined(_WIN32)
  // A prompt shares its console with the programs it starts. A program that
  // starts Voxpak hands it streams of its own, or a console without a
  // window, and says nothing of how to show a window; Explorer starts it
  // alone in a new console and says how its window is to be shown.
  DWORD processes[2];
  STARTUPINFOA startup{};
  GetStartupInfoA(&startup);
  return GetConsoleProcessList(processes, 2) == 1 && (startup.dwFlags & STARTF_USESTDHANDLES) == 0 &&
         (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && startup.wShowWindow != SW_HIDE &&
         GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR &&
         GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
#else
  return false;
#endif
}

void TitleTheConsole() {
#if defined(_WIN32)
  SetConsoleTitleA("Voxpak");
#endif
}

void WaitForEnter(std::FILE* messages) {
  std::fputs("\nPress Enter to close this window.\n", messages);
  std::fflush(messages);
  for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
  }
}
