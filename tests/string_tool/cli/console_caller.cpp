// Starts a program as a console user's shell starts a window program: with
// no standard streams handed over, so that whatever the program prints must
// reach this program's console by way of that console itself. Afterwards it
// writes the program's exit status and the console's text to a file.
//   console_caller <result file> <program> [arguments...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, converted.data(), bytes, nullptr, nullptr);
  return converted;
}

// The console's characters as they are shown, in UTF-8, whatever the
// console's code page.
std::string ScreenText(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(console, &screen)) return "(no console)";
  std::string text;
  const SHORT width = screen.dwSize.X;
  for (SHORT row = 0; row <= screen.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(width), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, line.data(), width, COORD{0, row}, &read);
    line.resize(read);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += Utf8(line) + "\n";
  }
  return text;
}

void ClearScreen(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(console, &screen)) return;
  DWORD written = 0;
  FillConsoleOutputCharacterA(console, ' ', screen.dwSize.X * screen.dwSize.Y, COORD{0, 0}, &written);
  SetConsoleCursorPosition(console, COORD{0, 0});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ClearScreen(console);

  std::string commandLine = std::string("\"") + argv[2] + "\"";
  for (int i = 3; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // and every one of them none
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);

  std::FILE* result = std::fopen(argv[1], "wb");
  if (result == nullptr) return 4;
  std::fprintf(result, "exit status %lu\n%s", exitCode, ScreenText(console).c_str());
  std::fclose(result);
  return 0;
}
