#include "main_dialog.h"

#include "button_handlers.h"
#include "conversion_runs.h"
#include "index_path.h"
#include "program_state.h"
#include "resource_ids.h"
#include "show_outcome.h"

namespace {

void EnableButton(int id, bool enable) { EnableWindow(GetDlgItem(mainDialog, id), enable); }

// The convert buttons need both files; once both were chosen they stay
// enabled, since a choice is never taken back.
void EnableConvertButtonsWhenReady() {
  if (haveStringFile && haveTextFile) {
    EnableButton(IDC_IMPORT_TEXT_LISTING, true);
    EnableButton(IDC_EXPORT_STRING_FILE, true);
  }
}

// Asks the frame to run PickFile; sent, so pickedPath is set on return.
bool PickFileOfKind(PickKind kind) {
  pickKind = kind;
  return SendMessageA(mainWindow, WM_COMMAND, IDM_PICK_FILE, 0) == 1;
}

void OnChooseStringFile() {
  if (PickFileOfKind(PickKind::StringFile)) {
    UseStringFile(pickedPath);
  }
}

void OnChooseTextListing() {
  if (PickFileOfKind(PickKind::TextListing)) {
    UseTextListing(pickedPath);
  }
}

void OnExit() {
  CloseAllConversionStreams();
  if (IsWindow(progressDialog)) {
    DestroyWindow(progressDialog);
  }
  progressDialog = nullptr;
  PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}

// Returns whether the command is one of the dialog's. While a batch runs
// nothing else starts: a command that still arrives (posted by another
// program) is dropped.
bool OnCommand(WORD command) {
  if (batchRunning) {
    return true;
  }
  switch (command) {
    case IDC_EXIT:
      OnExit();
      return true;
    case IDC_BROWSE_STRING_FILE:
      OnChooseStringFile();
      return true;
    case IDC_BROWSE_TEXT_FILE:
      OnChooseTextListing();
      return true;
    case IDC_EXPORT_STRING_FILE:
      ExportStringFileButton();
      return true;
    case IDC_IMPORT_TEXT_LISTING:
      ImportTextListingButton();
      return true;
    case IDC_BATCH_COMPRESS:
      BatchCompress();
      return true;
    default:
      return false;
  }
}

// No control gets the focus: FALSE leaves it unset.
INT_PTR OnInitDialog(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_IMPORT_TEXT_LISTING), FALSE);
  EnableWindow(GetDlgItem(dialog, IDC_EXPORT_STRING_FILE), FALSE);
  return FALSE;
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void UseStringFile(const std::string& path) {
  stringFilePath = path;
  indexFilePath = DeriveIndexPath(stringFilePath);
  CloseStringPairStreams();
  haveStringFile = true;
  SetDlgItemTextA(mainDialog, IDC_STRING_FILE_PATH, stringFilePath.c_str());
  EnableConvertButtonsWhenReady();
  // An import into this pair that was ended halfway is put right now, and said.
  ShowOutcome(quillmend::MendInterruptedImport(stringFilePath, indexFilePath));
}

void UseTextListing(const std::string& path) {
  textFilePath = path;
  CloseStream(textFileStream);
  haveTextFile = true;
  SetDlgItemTextA(mainDialog, IDC_TEXT_FILE_PATH, textFilePath.c_str());
  EnableConvertButtonsWhenReady();
}

HWND CreateMainDialog() {
  return CreateDialogParamA(moduleInstance, "QuillmendDialog", mainWindow, MainDialogProc, 0);
}
