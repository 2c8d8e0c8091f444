// voxpak.exe started the way Explorer starts it, in a console window of its
// own: double-clicked it says what it is for, given a dropped wave it
// compresses it, and either way its window stays until Enter is pressed, so
// that its text can be read. Runs under Wine on the window tests' display,
// which Wine's console windows need.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "temp_folder.h"
#include "window_driver.h"
#include "wave_bytes.h"

namespace {

using window_driver::WaitUntil;

class ConsoleOfItsOwn {
 public:
  // Started as Explorer starts a console program: alone in a new console,
  // told to show its window normally; or as a program starts one without a
  // window, saying nothing of windows.
  enum class By { kExplorer, kProgramWithoutWindow };
  ConsoleOfItsOwn(const std::string& arguments, const std::string& folder, By by = By::kExplorer) {
    std::string command = "\"";
    command += window_driver::WindowsPath(VOXPAK_EXE);
    command += '"';
    if (!arguments.empty()) command += ' ' + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (by == By::kExplorer) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_SHOWNORMAL;
    }
    const DWORD creation = by == By::kExplorer ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW;
    started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, creation, nullptr, folder.c_str(),
                              &startup, &process_) != 0;
  }
  ~ConsoleOfItsOwn() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    FreeConsole();
  }
  bool started() const { return started_; }
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

  // The text in the program's console window, its lines' trailing blanks dropped.
  std::string ScreenText() {
    FreeConsole();
    if (!AttachConsole(process_.dwProcessId)) return "";
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::string text;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
      std::string line(static_cast<std::size_t>(info.dwSize.X), ' ');
      for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
        const std::string shown = line.substr(0, read);
        text += shown.substr(0, shown.find_last_not_of(' ') + 1) + "\n";
      }
    }
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    return text;
  }

  // Waits until the window shows the request to press Enter; returns its text.
  // Attaching to the console before Voxpak has looked at who shares it would
  // change what it sees: the title that it gives its window says it has.
  std::string WaitForTheRequest() {
    if (!WaitUntil([&] { return FindWindowA(nullptr, "Voxpak") != nullptr || !running(); })) return "";
    std::string text;
    WaitUntil([&] {
      text = ScreenText();
      return text.find("Press Enter to close this window.") != std::string::npos || !running();
    });
    return text;
  }

  bool PressEnter() {
    HANDLE keyboard = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (keyboard == INVALID_HANDLE_VALUE) return false;
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
      keys[i].EventType = KEY_EVENT;
      keys[i].Event.KeyEvent.bKeyDown = i == 0;
      keys[i].Event.KeyEvent.wRepeatCount = 1;
      keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
      keys[i].Event.KeyEvent.uChar.AsciiChar = '\r';
    }
    DWORD written = 0;
    const bool ok = WriteConsoleInputA(keyboard, keys, 2, &written) && written == 2;
    CloseHandle(keyboard);
    return ok;
  }

  // The exit status once the program has ended, or -1 when it did not end.
  int WaitForExit() {
    if (WaitForSingleObject(process_.hProcess, 15000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

TEST(VoxpakInItsOwnConsole, DoubleClickedItSaysWhatItIsForAndWaitsForEnter) {
  TempFolder folder;
  ConsoleOfItsOwn voxpak("", folder.Path().string());
  ASSERT_TRUE(voxpak.started());
  const std::string text = voxpak.WaitForTheRequest();
  EXPECT_NE(text.find("Drop files on voxpak.exe to convert them:"), std::string::npos) << text;
  ASSERT_TRUE(voxpak.running()) << "the window stays until Enter";
  ASSERT_TRUE(voxpak.PressEnter());
  EXPECT_EQ(voxpak.WaitForExit(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(VoxpakInItsOwnConsole, ADroppedWaveIsCompressedAndTheWindowSaysSoUntilEnter) {
  TempFolder folder;
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", std::vector<std::uint8_t>(640, 3));
  WriteBytes(folder / "radio1.wav", WaveBytes::Riff(body));
  const std::string dropped = (folder / "radio1.wav").string();
  // Explorer passes the dropped file's full path, quoted, as the only argument.
  ConsoleOfItsOwn voxpak("\"" + dropped + "\"", "C:\\");
  ASSERT_TRUE(voxpak.started());
  const std::string text = voxpak.WaitForTheRequest();
  EXPECT_NE(text.find("Wrote " + (folder / "radio1.lh").string()), std::string::npos) << text;
  ASSERT_TRUE(voxpak.running()) << "the window stays until Enter";
  EXPECT_EQ(ReadBytes(folder / "radio1.lh").size(), 8u + 2 * 20);
  ASSERT_TRUE(voxpak.PressEnter());
  EXPECT_EQ(voxpak.WaitForExit(), 0);
}

// A program that starts Voxpak in a console without a window must not find
// it waiting for a key that nobody can press.
TEST(VoxpakInItsOwnConsole, InAConsoleWithoutAWindowItEndsWithoutWaiting) {
  TempFolder folder;
  ConsoleOfItsOwn voxpak("", folder.Path().string(), ConsoleOfItsOwn::By::kProgramWithoutWindow);
  ASSERT_TRUE(voxpak.started());
  EXPECT_EQ(voxpak.WaitForExit(), 0);
}

}  // namespace
