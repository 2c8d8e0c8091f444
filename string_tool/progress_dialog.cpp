#include "progress_dialog.h"

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <string>

#include "program_state.h"
#include "resource_ids.h"

namespace {

constexpr char kCaption[] = "Wav files Converted";
constexpr char kLabelBeforeFirstRun[] = "Files Completed:";
constexpr char kLabelAfterARun[] = "Files Converted:";
constexpr COLORREF kBarColour = 0x0000FFFF;      // yellow
constexpr COLORREF kBarBackground = 0x00606000;  // red 0, green 96, blue 96

LRESULT SendToBar(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageA(progressDialog, IDC_PROGRESS_BAR, message, wParam, lParam);
}

// Each change is painted at once, before the next run starts, so that the
// window shows the count of runs done for as long as a run lasts.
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

// The close box asks for IDCANCEL; the window stays until the batch ends.
INT_PTR OnCommand(WORD command) { return command == IDCANCEL ? TRUE : FALSE; }

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam));
    default:
      return FALSE;
  }
}

}  // namespace

void OpenProgressDialog(int runCount) {
  if (!IsWindow(progressDialog)) {
    progressDialog = CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_PROGRESS), mainWindow,
                                        ProgressDialogProc, 0);
  }
  ShowWindow(progressDialog, SW_SHOW);
  SendToBar(PBM_SETRANGE32, 0, runCount);
  PaintNow();
}

void ShowRunsDone(int runsDone) {
  SetDlgItemTextA(progressDialog, IDC_PROGRESS_LABEL, kLabelAfterARun);
  SetDlgItemTextA(progressDialog, IDC_PROGRESS_COUNT, std::to_string(runsDone).c_str());
  SendToBar(PBM_SETPOS, runsDone, 0);
  PaintNow();
}

void CloseProgressDialog() {
  if (IsWindow(progressDialog)) {
    DestroyWindow(progressDialog);
  }
  progressDialog = nullptr;
}
