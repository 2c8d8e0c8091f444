#include "progress_dialog.h"

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include "program_state.h"
#include "resource_ids.h"

namespace {

constexpr char kCaption[] = "Wav files Converted";
constexpr char kLabelBeforeFirstRun[] = "Files Completed:";
constexpr char kLabelAfterARun[] = "Files Converted:";
constexpr char kCancelling[] = "Cancelled: the files running now are finished first.";
constexpr COLORREF kBarColour = 0x0000FFFF;      // yellow
constexpr COLORREF kBarBackground = 0x00606000;  // red 0, green 96, blue 96

bool cancelRequested = false;

LRESULT SendToBar(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageA(progressDialog, IDC_PROGRESS_BAR, message, wParam, lParam);
}

// Each change is painted at once, so that the window shows the state of the
// batch for as long as a run lasts.
void PaintNow() {
  RedrawWindow(progressDialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

INT_PTR OnInitDialog(HWND dialog) {
  SetWindowTextA(dialog, kCaption);
  SetDlgItemTextA(dialog, IDC_PROGRESS_LABEL, kLabelBeforeFirstRun);
  HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
  // A visual style draws the bar in colours of its own; without one the bar
  // takes the colours set here.
  SetWindowTheme(bar, L" ", L" ");
  SendMessageA(bar, PBM_SETRANGE32, 0, 100);
  SendMessageA(bar, PBM_SETBARCOLOR, 0, kBarColour);
  SendMessageA(bar, PBM_SETBKCOLOR, 0, kBarBackground);
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  return FALSE;
}

// Cancel, Esc and the close box all ask for IDCANCEL: the batch starts no
// further file, and the window stays until the running ones have ended.
INT_PTR OnCommand(HWND dialog, WORD command) {
  if (command != IDCANCEL) {
    return FALSE;
  }
  if (!cancelRequested) {
    cancelRequested = true;
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    SetDlgItemTextA(dialog, IDC_PROGRESS_FILE, kCancelling);
  }
  return TRUE;
}

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam));
    default:
      return FALSE;
  }
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

bool IsForProgressDialog(HWND window) {
  return window != nullptr && (window == progressDialog || IsChild(progressDialog, window));
}

}  // namespace

void OpenProgressDialog(int runCount) {
  cancelRequested = false;
  if (!IsWindow(progressDialog)) {
    progressDialog = CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_PROGRESS), mainWindow,
                                        ProgressDialogProc, 0);
  }
  ShowWindow(progressDialog, SW_SHOW);
  // Cancel has the focus, so that Esc, Enter and Space all cancel.
  SendMessageA(progressDialog, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(GetDlgItem(progressDialog, IDCANCEL)), TRUE);
  SendToBar(PBM_SETRANGE32, 0, runCount);
  PaintNow();
}

void ShowFileStarted(const std::string& name, int number, int total) {
  if (!cancelRequested) {
    SetDlgItemTextA(progressDialog, IDC_PROGRESS_FILE, name.c_str());
  }
  const std::string position = std::to_string(number) + " of " + std::to_string(total);
  SetDlgItemTextA(progressDialog, IDC_PROGRESS_POSITION, position.c_str());
  PaintNow();
}

void ShowRunsDone(int runsDone) {
  SetDlgItemTextA(progressDialog, IDC_PROGRESS_LABEL, kLabelAfterARun);
  SetDlgItemTextA(progressDialog, IDC_PROGRESS_COUNT, std::to_string(runsDone).c_str());
  SendToBar(PBM_SETPOS, runsDone, 0);
  PaintNow();
}

bool CancelRequested() { return cancelRequested; }

void HandleMessagesDuringBatch() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsForProgressDialog(message.hwnd)) {
      if (!IsDialogMessageA(progressDialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    } else if (!IsInput(message.message)) {
      DispatchMessageA(&message);
    }
  }
}

void CloseProgressDialog() {
  if (IsWindow(progressDialog)) {
    DestroyWindow(progressDialog);
  }
  progressDialog = nullptr;
}
