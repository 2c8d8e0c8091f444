// A small library for window tests: it starts a Win32 program, finds its
// windows and controls, clicks them, reads and types their texts, and waits
// for things to happen, always with a timeout and never with a fixed sleep.
// The tests run under Wine on a private X display (see window_session.sh);
// every call works across processes.
//
// Use:
//   #include "window_driver.h"
//   using namespace window_driver;
//
//   RunningProgram program(WindowsPath(QUILLMEND_EXE), "C:\\work");   // starts it
//   HWND frame = program.WaitForWindow({.className = "MainWindow", .title = "Quillmend"});
//   ASSERT_NE(frame, nullptr);
//   Click(FindControl(dialog, 10255));            // posted: a modal dialog may open
//   HWND box = program.WaitForWindow({.className = "#32770", .title = "Error", .owner = frame});
//   EXPECT_EQ(ReadText(FindControl(box, 0xFFFF)), "File open error# 12291");
//   Click(FindControl(box, IDOK));
//   EXPECT_TRUE(WaitUntilGone(box));
//   EXPECT_EQ(program.WaitForExit(), 1);
//
// Message boxes are "#32770" windows owned by their owner; their text is the
// Static with id 0xFFFF and OK has id IDOK. File dialogs are "#32770" with the
// dialog's title; see file_dialog.h for filling them in. Short-lived windows
// (a progress window) must be inspected as soon as they are found.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window_driver {

using std::chrono::milliseconds;

// Long enough for a slow machine; a test that waits this long has failed.
inline constexpr milliseconds kPatience{15000};

// Polls the condition until it holds or the time is up; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout = kPatience);
// Waits until the window has been destroyed.
bool WaitUntilGone(HWND window, milliseconds timeout = kPatience);

// "/work/x/y.exe" -> "Z:\work\x\y.exe": Wine shows the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath);

// Which top-level windows to look for; unset fields match any window.
struct WindowQuery {
  const char* className = nullptr;
  const char* title = nullptr;  // exact caption
  HWND owner = nullptr;         // GW_OWNER, when set
  bool visibleOnly = true;
};

// A program started by the test; it is ended when this goes away, so that a
// failed test leaves nothing running.
class RunningProgram {
 public:
  // Starts the program with its full Windows path in the given working folder
  // (empty: the driver's own). Check started() before going on. Without
  // standard streams it starts as from the desktop, with none handed over
  // (otherwise it shares the test's).
  enum class Streams { kShared, kNone };
  RunningProgram(const std::string& program, const std::string& workingFolder,
                 const std::string& arguments = "", Streams streams = Streams::kShared);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  DWORD processId() const { return process_.dwProcessId; }
  DWORD threadId() const { return process_.dwThreadId; }

  std::vector<HWND> Windows(const WindowQuery& query) const;
  // The first matching window, or nullptr when none came in time.
  HWND WaitForWindow(const WindowQuery& query, milliseconds timeout = kPatience) const;

  // The exit status, or -1 when the program was still running at the timeout.
  int WaitForExit(milliseconds timeout = kPatience);

 private:
  PROCESS_INFORMATION process_{};
};

// The control with this id anywhere below the window (nested controls
// included), optionally of a class; nullptr when there is none.
HWND FindControl(HWND window, int id, const char* className = nullptr);
// The first window of the class anywhere below the window.
HWND FindDescendant(HWND window, const char* className);
// The direct children in their order (the order of a dialog template).
std::vector<HWND> Children(HWND window);

std::string ClassName(HWND window);
// The window's text as its owner answers WM_GETTEXT; "<no answer>" when it
// doesn't answer in time.
std::string ReadText(HWND window);
// Sets the text and waits until it reads back.
bool WriteText(HWND window, const std::string& text);
// Posts a click to a button: the click may open a modal dialog, so the
// driver must not wait for it to be handled.
void Click(HWND button);
// Sends a message and waits for the answer; nullopt when none came in time.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The window's rectangle on the screen, and relative to its parent's client area.
RECT ScreenRect(HWND window);
RECT RectInParent(HWND window);
bool SameRect(const RECT& a, const RECT& b);
std::string Describe(const RECT& rect);  // "x,y wxh", for failure messages

// The base units of a dialog template's font: a dialog unit is a quarter of
// the font's average letter width across and an eighth of its height down.
struct DialogBaseUnits {
  int x;
  int y;
};
DialogBaseUnits BaseUnitsOfFont(const char* faceName, int points);
// A rectangle of a dialog template (x, y, width, height in dialog units) in pixels.
RECT DialogUnitsToPixels(DialogBaseUnits units, int x, int y, int width, int height);

// Presses the keys as the keyboard would, in this order, and releases them
// the other way round; they go to the foreground window.
void PressKeys(std::vector<WORD> keys);

// Drops the files (full Windows paths) on the window of the program as the
// shell hands a drop over: a DROPFILES block written into the program's own
// memory, whose address serves as the drop's handle, posted as WM_DROPFILES.
bool DropFiles(HWND window, DWORD processId, const std::vector<std::string>& paths);

// The system's text for an error code, as error boxes show it: without its
// line end.
std::string SystemText(DWORD code);

// A screenshot of the whole display, written as a PNG file at the Unix path.
bool TakeScreenshot(const std::string& unixPngPath);

// The current user's registry, for tests of a program's settings.
std::optional<std::string> ReadUserRegistryText(const std::string& keyPath, const char* valueName,
                                                DWORD* storedSize = nullptr);
bool UserRegistryKeyExists(const std::string& keyPath);
void DeleteUserRegistryKey(const std::string& keyPath);  // with everything below it
// Stores a text value of exactly `storedSize` bytes (with or without its NUL).
bool WriteUserRegistryText(const std::string& keyPath, const char* valueName, const std::string& text,
                           DWORD storedSize);

}  // namespace window_driver
