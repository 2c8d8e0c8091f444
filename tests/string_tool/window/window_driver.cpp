/*
 * Drives another program's windows from a test process running under Wine. RunningProgram starts
 * the program and keeps its process id, which the top-level window search uses to pick out that
 * program's windows; the handles found then feed the control lookups, text reads and clicks. Those
 * act across the process boundary through window messages, and since the program reacts in its own
 * time, callers poll through WaitUntil instead of expecting an immediate effect. The remaining
 * helpers compute expected dialog layouts, simulate key presses and file drops, take screenshots,
 * and prepare or inspect the user's registry.
 */
#include "window_driver.h"

#include <shlobj.h>

#include <cstdio>
#include <thread>

namespace window_driver {
namespace {

// How often a wait looks again; short, so that a test runs as fast as the
// program under test.
constexpr milliseconds kPollInterval{20};
// How long one message may wait for its answer inside a polling loop.
constexpr UINT kAnswerTimeoutMs = 2000;

// Carries the filter and the results through the single LPARAM of EnumWindows. The query is
// borrowed, so it must outlive the enumeration.
struct WindowSearch {
  DWORD processId;
  const WindowQuery* query;
  std::vector<HWND> found;
};

bool Matches(HWND window, const WindowQuery& query) {
  if (query.visibleOnly && !IsWindowVisible(window)) {
    return false;
  }
  if (query.className != nullptr && ClassName(window) != query.className) {
    return false;
  }
  if (query.owner != nullptr && GetWindow(window, GW_OWNER) != query.owner) {
    return false;
  }
  // The caption is cut to 511 characters, so a longer title in the query can't match.
  if (query.title != nullptr) {
    char title[512] = "";
    GetWindowTextA(window, title, sizeof title);
    if (std::string(title) != query.title) {
      return false;
    }
  }
  return true;
}

BOOL CALLBACK CollectTopLevelWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == search.processId && Matches(window, *search.query)) {
    search.found.push_back(window);
  }
  return TRUE;
}

struct ControlSearch {
  int id;
  const char* className;
  HWND found;
};

// Returning FALSE ends the enumeration, so the first match is kept. A null class name accepts a
// control of any class.
BOOL CALLBACK FindControlWithId(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<ControlSearch*>(context);
  if (GetDlgCtrlID(window) == search.id &&
      (search.className == nullptr || ClassName(window) == search.className)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// Ignores the id; the class name must not be null here.
BOOL CALLBACK FindControlOfClass(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<ControlSearch*>(context);
  if (ClassName(window) == search.className) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// Returns null for a missing key and for refused access alike. The caller closes the key.
HKEY OpenUserKey(const std::string& keyPath, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, access, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep. With a timeout of 50 ms and a quick condition the tests fall at
// about 0, 20, 40 and 60 ms, and success at 60 still counts. Time spent inside the condition can
// stretch the wait further.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// Waits for the window to be destroyed; one that is merely hidden still counts as present.
bool WaitUntilGone(HWND window, milliseconds timeout) {
  return WaitUntil([&] { return !IsWindow(window); }, timeout);
}

// Wine maps Z: to the Unix root, so "/tmp/a.png" becomes "Z:\tmp\a.png". The path must be
// absolute: without the leading slash it would be relative to the current folder of Z:.
std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  return path;
}

RunningProgram::RunningProgram(const std::string& program, const std::string& workingFolder,
                               const std::string& arguments, Streams streams) {
  // The quotes keep a program path with spaces as one argument. The arguments are appended as they
  // stand, so the caller quotes them where needed.
  std::string commandLine = "\"" + program + "\"";
  if (!arguments.empty()) {
    commandLine += " " + arguments;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (streams == Streams::kNone) {
    startup.dwFlags = STARTF_USESTDHANDLES;  // with null handles
  }
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process_)) {
    std::fprintf(stderr, "can't start %s: error %lu\n", program.c_str(), GetLastError());
    // A null process handle marks a program that never started; the destructor and WaitForExit
    // test for it.
    process_ = {};
  }
}

RunningProgram::~RunningProgram() {
  if (process_.hProcess == nullptr) {
    return;
  }
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    // TerminateProcess only begins the ending, so the wait after it keeps the next test from
    // meeting a process that is still closing down.
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, static_cast<DWORD>(kPatience.count()));
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

std::vector<HWND> RunningProgram::Windows(const WindowQuery& query) const {
  WindowSearch search{process_.dwProcessId, &query, {}};
  EnumWindows(CollectTopLevelWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns null when nothing matched in time, because each poll overwrites the result of the one
// before.
HWND RunningProgram::WaitForWindow(const WindowQuery& query, milliseconds timeout) const {
  HWND window = nullptr;
  WaitUntil(
      [&] {
        const auto found = Windows(query);
        window = found.empty() ? nullptr : found.front();
        return window != nullptr;
      },
      timeout);
  return window;
}

// Gives -1 when the program never started or is still running at the timeout. The handle stays
// open, so the call can be repeated.
int RunningProgram::WaitForExit(milliseconds timeout) {
  if (process_.hProcess == nullptr ||
      WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return -1;
  }
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return static_cast<int>(status);
}

// Searches descendants at any depth, unlike GetDlgItem, which looks at direct children.
HWND FindControl(HWND window, int id, const char* className) {
  ControlSearch search{id, className, nullptr};
  EnumChildWindows(window, FindControlWithId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindDescendant(HWND window, const char* className) {
  ControlSearch search{0, className, nullptr};
  EnumChildWindows(window, FindControlOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Lists direct children from the top of the z-order down, which for a dialog's untouched controls
// is their template order.
std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::string ClassName(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// An empty result means no answer in time or no such window; an answer of zero is still a value.
// Sending WM_NULL this way shows that the window's thread has got round to handling messages.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kAnswerTimeoutMs, &answer)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(answer);
}

// Sends WM_GETTEXT because GetWindowText doesn't fetch the text of another process's controls. For
// "Exit" the length is 4, the buffer 5 with room for the NUL, and the 4 copied characters remain.
// A window that is gone uses up the whole default wait before "<no answer>" comes back.
std::string ReadText(HWND window) {
  std::string text;
  const bool answered = WaitUntil([&] {
    const auto length = Ask(window, WM_GETTEXTLENGTH);
    if (!length) {
      return false;
    }
    std::string buffer(static_cast<std::size_t>(*length) + 1, '\0');
    const auto copied = Ask(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (!copied) {
      return false;
    }
    buffer.resize(static_cast<std::size_t>(*copied));
    text = buffer;
    return true;
  });
  return answered ? text : "<no answer>";
}

// Succeeds once the text reads back unchanged, so a control that shortens or alters it makes this
// fail. Each poll sets the text again.
bool WriteText(HWND window, const std::string& text) {
  return WaitUntil([&] {
    return Ask(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) &&
           ReadText(window) == text;
  });
}

// Posted, not sent: a click that opens a modal dialog would otherwise hold the caller until that
// dialog closed. Callers must wait for the effect.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// A RECT is laid out as two POINTs, so both corners are mapped in one call, from the screen to the
// parent's client area.
RECT RectInParent(HWND window) {
  RECT rect = ScreenRect(window);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Position, then size: left 40, top 30, right 680, bottom 510 gives "40,30 640x480".
std::string Describe(const RECT& rect) {
  char text[80];
  std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
  return text;
}

DialogBaseUnits BaseUnitsOfFont(const char* faceName, int points) {
  HDC screen = GetDC(nullptr);
  // The negative height asks for character height instead of cell height: 8 points at 96 dpi give
  // -11.
  HFONT font = CreateFontA(-MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faceName);
  HGDIOBJ previous = SelectObject(screen, font);
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  GetTextExtentPoint32A(screen, kLetters, 52, &letters);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  // The horizontal unit is the average width of the 52 letters, rounded to nearest. A total of 338
  // gives 338 / 26 = 13, then (13 + 1) / 2 = 7 for an average of 6.5.
  return {static_cast<int>((letters.cx / 26 + 1) / 2), static_cast<int>(metrics.tmHeight)};
}

// Sizes are converted on their own and added to the rounded corner. With a vertical unit of 13, y
// 44 and height 11 become 72 and 18, so the bottom is 90; converting the edge at 55 directly would
// give 89.
RECT DialogUnitsToPixels(DialogBaseUnits units, int x, int y, int width, int height) {
  const int left = MulDiv(x, units.x, 4);
  const int top = MulDiv(y, units.y, 8);
  return {left, top, left + MulDiv(width, units.x, 4), top + MulDiv(height, units.y, 8)};
}

// Keys go down in the given order and up in reverse, so Ctrl and A stay a chord with Ctrl held
// around A. The input goes to whichever window has the keyboard focus.
void PressKeys(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool DropFiles(HWND window, DWORD processId, const std::vector<std::string>& paths) {
  std::string block(sizeof(DROPFILES), '\0');
  // This points into the string's own buffer, which may move when paths are appended, so the
  // header must be filled in first.
  auto* header = reinterpret_cast<DROPFILES*>(block.data());
  header->pFiles = sizeof(DROPFILES);
  header->pt = {20, 20};
  header->fNC = FALSE;
  header->fWide = FALSE;
  for (const std::string& path : paths) {
    block += path;
    block += '\0';
  }
  // An extra NUL ends the list: "C:\a" and "C:\b" take 5 + 5 + 1 bytes after the header.
  block += '\0';
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) {
    return false;
  }
  // Memory the program owns; DragQueryFile reads it through the handle,
  // which for fixed memory is its address.
  void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool written = remote != nullptr &&
                       WriteProcessMemory(process, remote, block.data(), block.size(), nullptr) != 0;
  CloseHandle(process);
  return written && PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != 0;
}

// Strips the line break and spaces that system messages end with. A code without a message gives
// an empty string.
std::string SystemText(DWORD code) {
  char text[512] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
    --length;
  }
  return std::string(text, length);
}

bool TakeScreenshot(const std::string& unixPngPath) {
  // Wine starts Unix programs too, but gives no handle to wait on, so the
  // shot is written under another name and renamed when it is whole.
  const std::string partial = unixPngPath + ".partial.png";
  std::string commandLine = "/bin/sh -c \"import -window root '" + partial + "' && mv '" + partial +
                            "' '" + unixPngPath + "'\"";
  const std::string windowsShot = WindowsPath(unixPngPath);
  // An old shot would satisfy the wait below at once, so it goes first.
  DeleteFileA(windowsShot.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return WaitUntil([&] { return GetFileAttributesA(windowsShot.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

std::optional<std::string> ReadUserRegistryText(const std::string& keyPath, const char* valueName,
                                                DWORD* storedSize) {
  HKEY key = OpenUserKey(keyPath, KEY_QUERY_VALUE);
  if (key == nullptr) {
    return std::nullopt;
  }
  // One byte is held back so the data stays NUL-terminated. A value of more than 1023 bytes fails
  // the query and reads as absent.
  char data[1024] = "";
  DWORD size = sizeof data - 1;
  DWORD type = REG_NONE;
  const LONG status =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  if (storedSize != nullptr) {
    *storedSize = size;
  }
  // Stops at the NUL or at the stored size, so "C:\" reads the same whether stored as 4 bytes or
  // as 3.
  return std::string(data, strnlen(data, size));
}

bool UserRegistryKeyExists(const std::string& keyPath) {
  HKEY key = OpenUserKey(keyPath, KEY_READ);
  if (key != nullptr) {
    RegCloseKey(key);
  }
  return key != nullptr;
}

// RegDeleteKey refuses a key that has subkeys, so the tree is emptied first. Results are ignored
// because a missing key is already the wanted state.
void DeleteUserRegistryKey(const std::string& keyPath) {
  RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
}

// The stored size is the caller's choice, so a value can be written with or without its NUL. It
// must not exceed the text's length plus one, or bytes beyond the string would be read.
bool WriteUserRegistryText(const std::string& keyPath, const char* valueName, const std::string& text,
                           DWORD storedSize) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExA(key, valueName, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(text.c_str()), storedSize);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace window_driver
