// The QuillmendDialog: the convert buttons, the two browse buttons with their
// path fields, Exit and the batch button.
#pragma once

#include <windows.h>

#include <string>

// Creates the dialog, hidden, as a child of mainWindow. Returns nullptr when
// it can't be created.
HWND CreateMainDialog();

// Makes the path the chosen string file (with its index beside it) or the
// chosen text listing, as a choice in the file dialog does.
void UseStringFile(const std::string& path);
void UseTextListing(const std::string& path);
