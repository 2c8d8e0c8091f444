// Reports why an open-file dialog ended without a file: nothing when the user
// cancelled, an error box with the dialog's extended code otherwise.
#pragma once

void ReportFileDialogFailure();
