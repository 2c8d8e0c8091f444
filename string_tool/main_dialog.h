// The QuillmendDialog: the convert buttons, the two browse buttons with their
// path fields, Exit and the batch button.
#pragma once

#include <windows.h>

// Creates the dialog, hidden, as a child of mainWindow. Returns nullptr when
// it can't be created.
HWND CreateMainDialog();
