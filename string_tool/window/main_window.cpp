#include "main_window.h"

#include <windows.h>
#include <commctrl.h>

#include "file_drop.h"
#include "file_picker.h"
#include "main_dialog.h"
#include "program_state.h"
#include "resource_ids.h"

namespace {

constexpr char kClassName[] = "MainWindow";
constexpr char kTitle[] = "Quillmend";
constexpr int kUnusedWindowBytes = 30;
// The frame has the dialog's size and no other: it offers no sizing border
// and no maximise box, only minimising.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

void InitialiseCommonControls() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  // The batch's progress window holds a progress bar, whose class the bar
  // classes above do not promise.
  INITCOMMONCONTROLSEX progressBar{sizeof progressBar, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&progressBar);
}

// Where the frame stands until the dialog exists and it can be fitted.
void PlaceProvisionally(HWND window) {
  const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
  const int width = static_cast<int>(static_cast<float>(screenWidth) * 0.7f);
  SetWindowPos(window, HWND_TOP, 100, 0, width, screenHeight, SWP_SHOWWINDOW);
}

// Voxpak is expected in the folder that is current when the program starts.
void CaptureStartFolder() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string folder(size, '\0');
  const DWORD length = GetCurrentDirectoryA(size, folder.data());
  folder.resize(length < size ? length : 0);
  startFolder = folder + "\\";
}

LRESULT OnCreate(HWND window) {
  InitialiseCommonControls();
  PlaceProvisionally(window);
  CaptureStartFolder();
  return 0;
}

// The frame always has the dialog's size: a minimised frame is left alone
// until it is restored, and a maximise that another program asks for gives
// the fitted frame back instead.
LRESULT OnSize(HWND window, WPARAM kind) {
  if (mainDialog == nullptr || kind == SIZE_MINIMIZED) {
    return 0;
  }
  if (kind == SIZE_MAXIMIZED) {
    ShowWindow(window, SW_RESTORE);
    return 0;
  }
  FitMainWindow();
  return 0;
}

// The control that had the focus when the frame was last active, so that
// coming back (after a message box, say) gives it back.
HWND focusBeforeDeactivation = nullptr;

LRESULT OnActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    focusBeforeDeactivation = focus != nullptr && IsChild(mainDialog, focus) ? focus : nullptr;
  } else if (focusBeforeDeactivation != nullptr && IsWindow(focusBeforeDeactivation) &&
             HIWORD(wParam) == 0) {
    SetFocus(focusBeforeDeactivation);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  return 0;
}

LRESULT OnCommand(WPARAM wParam) {
  if (LOWORD(wParam) == IDM_PICK_FILE) {
    return PickFile();
  }
  return 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_SIZE:
      return OnSize(window, wParam);
    case WM_ACTIVATE:
      return OnActivate(window, message, wParam, lParam);
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_PAINT:
      return OnPaint(window);
    case WM_CLOSE:
      // A batch's runs are waited for before the program may end.
      if (!batchRunning) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterMainWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = kUnusedWindowBytes;
  windowClass.hInstance = moduleInstance;
  windowClass.hIcon = LoadIconA(moduleInstance, MAKEINTRESOURCEA(IDI_QUILLMEND));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

}  // namespace

bool CreateMainWindow() {
  if (!RegisterMainWindowClass()) {
    return false;
  }
  // The creation rectangle is a placeholder: WM_CREATE places the window.
  mainWindow = CreateWindowExA(0, kClassName, kTitle, kFrameStyle, 0, 60, 0, 60, nullptr, nullptr,
                               moduleInstance, nullptr);
  if (mainWindow == nullptr) {
    return false;
  }
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  UpdateWindow(mainWindow);
  mainDialog = CreateMainDialog();
  // A frame without its dialog would offer nothing to do, so the start fails.
  if (mainDialog == nullptr) {
    DestroyWindow(mainWindow);
    mainWindow = nullptr;
    // Destroying the frame asked for the loop to end; the failure message box
    // must not take that request for its own.
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return false;
  }
  FitMainWindow();
  ShowWindow(mainDialog, SW_SHOWNORMAL);
  DragAcceptFiles(mainWindow, TRUE);
  return true;
}

void FitMainWindow() {
  RECT dialog;
  GetWindowRect(mainDialog, &dialog);
  // The frame's client area holds the dialog exactly, whatever the frame's
  // borders and caption measure.
  RECT frame{0, 0, dialog.right - dialog.left, dialog.bottom - dialog.top};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_EXSTYLE)));
  SetWindowPos(mainWindow, HWND_TOP, 300, 200, frame.right - frame.left, frame.bottom - frame.top,
               SWP_SHOWWINDOW);
}
