/*
 * Tells failure from cancelling by CommDlgExtendedError, which gives zero after a cancel.
 */
#include "file_dialog_failure.h"

#include <windows.h>
#include <commdlg.h>

#include "file_dialog_error.h"
#include "message_box.h"

void ReportFileDialogFailure() {
  const DWORD code = CommDlgExtendedError();
  if (code != 0) ShowError(FileOpenError(code).c_str());
}
