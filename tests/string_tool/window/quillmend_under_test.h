// Quillmend started for a window test, with its frame window and main dialog
// found and the frame fitted around the dialog.
//
//   QuillmendUnderTest quillmend;                       // or (workingFolder)
//   ASSERT_TRUE(quillmend.ready());
//   ASSERT_TRUE(quillmend.ChooseStringFile("C:\\data\\strings.wch"));
//   Click(quillmend.Control(10259));
//   HWND box = quillmend.WaitForOwnedDialog("wch Text File Generated");
//   ...
//   EXPECT_EQ(quillmend.ExitWithButton(), 1);
//
// Paths are Windows paths as Quillmend sees them: C: is the test prefix's
// drive_c. Scratch files belong in TestFolder().
#pragma once

#include <windows.h>

#include <string>

#include "window_driver.h"

namespace window_driver {

// The main dialog's controls.
inline constexpr int kExitButton = 1;
inline constexpr int kBatchButton = 10206;
inline constexpr int kBrowseStringFileButton = 10255;
inline constexpr int kBrowseTextListingButton = 10256;
inline constexpr int kStringFilePathField = 10257;
inline constexpr int kTextListingPathField = 10258;
inline constexpr int kExportButton = 10259;
inline constexpr int kImportButton = 10260;

// The program's settings key below HKEY_CURRENT_USER, and the key of the
// remembered folder.
inline constexpr char kQuillmendSettingsKey[] = "Software\\Tallowmere\\Duneloft";
inline constexpr char kQuillmendPathsKey[] = "Software\\Tallowmere\\Duneloft\\Paths";

// A fresh, empty folder for one test, C:\quillmend-window\<name>\ (ends in "\").
std::string TestFolder(const std::string& name);
// Creates a file with the given bytes; true when it was written whole.
bool WriteTestFile(const std::string& path, const std::string& bytes = "");

class QuillmendUnderTest {
 public:
  // Starts quillmend.exe (or the copy of it at `program`) with the given
  // current folder (empty: the driver's).
  explicit QuillmendUnderTest(const std::string& workingFolder = "", const std::string& program = "");

  // Both windows were found and the frame fitted around the dialog in time.
  bool ready() const { return dialog_ != nullptr; }
  HWND frame() const { return frame_; }
  HWND dialog() const { return dialog_; }
  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  RunningProgram& program() { return program_; }

  // A dialog or message box owned by the frame, with this caption.
  HWND WaitForOwnedDialog(const char* caption, milliseconds timeout = kPatience) const;

  // Presses a browse button and chooses the path in the file dialog that it
  // opens; true when the path field then shows the path.
  bool ChooseStringFile(const std::string& path);
  bool ChooseTextListing(const std::string& path);

  // Presses Exit, or the frame's close box, and returns the exit status.
  int ExitWithButton();
  int ExitWithCloseBox();

 private:
  bool ChooseThrough(int browseButton, const char* dialogTitle, int pathField, const std::string& path);

  RunningProgram program_;
  HWND frame_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace window_driver
