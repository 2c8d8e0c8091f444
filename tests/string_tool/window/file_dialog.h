// Filling in the platform's open-file dialog from a test. Under Wine the
// dialog is the Explorer-style "#32770" window whose caption is the title the
// program asked for, owned by the program's window.
//
//   HWND dialog = program.WaitForWindow(
//       {.className = "#32770", .title = "Open wch File", .owner = frame});
//   EXPECT_EQ(ReadText(FileNameBox(dialog)), "*.wch");
//   ASSERT_TRUE(ChooseFile(dialog, "C:\\data\\strings.wch"));
#pragma once

#include <windows.h>

#include <string>

namespace window_driver {

// Ids of the dialog's controls.
inline constexpr int kFileNameBoxId = 0x47c;
inline constexpr int kFileTypeBoxId = 0x470;
inline constexpr int kLookInBoxId = 0x471;
inline constexpr int kHelpButtonId = 0x40e;
inline constexpr int kReadOnlyBoxId = 0x410;

// The edit field of the file name box.
HWND FileNameBox(HWND dialog);
// The name of the folder the dialog shows, as "Look in" shows it.
std::string ShownFolderName(HWND dialog);
// How many entries (files and folders) the dialog lists; -1 when unknown.
int ListedEntryCount(HWND dialog);
// Selects every entry of the dialog's list, as Ctrl+A or a drag over them
// does; the dialog then puts all their names in its name box.
bool SelectAllListed(HWND dialog, DWORD processId);
// The entries of the file type box, in order, and the one shown.
int FileTypeCount(HWND dialog);
std::string ShownFileType(HWND dialog);

// Types the path into the name box, presses Open and waits until the dialog
// has closed.
bool ChooseFile(HWND dialog, const std::string& path);
// Types the path and presses Open, leaving the dialog to whatever comes next
// (an error box, say).
bool TypeAndOpen(HWND dialog, const std::string& path);
// Presses Cancel and waits until the dialog has closed.
bool CancelDialog(HWND dialog);

}  // namespace window_driver
