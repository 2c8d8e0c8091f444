/*
 * Starts the program, finds its frame and then the dialog inside it, and drives both through
 * posted messages and clicks. The constructor stores the two handles that the other methods build
 * on, so a test checks ready() before calling them. Choosing a file runs from browse button to
 * file dialog to path field.
 */
#include "quillmend_under_test.h"

#include <filesystem>
#include <fstream>

#include "file_dialog.h"

namespace window_driver {
namespace {

// The frame is at its fitted place once the dialog is shown inside it.
HWND WaitForFittedDialog(HWND frame) {
  HWND dialog = nullptr;
  WaitUntil([&] {
    // Looked up afresh on each poll, since the dialog may not exist yet when the frame is found.
    dialog = FindDescendant(frame, "#32770");
    const RECT place = ScreenRect(frame);
    return dialog != nullptr && IsWindowVisible(dialog) && place.left == 300 && place.top == 200;
  });
  return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

}  // namespace

std::string TestFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path("C:\\quillmend-window") / name;
  std::error_code ignored;
  // Only the named folder is emptied: TestFolder("both\\lists") keeps "both\\data", but a later
  // TestFolder("both") would delete the two. A failed removal is ignored, while a failed creation
  // throws.
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  return folder.string() + "\\";
}

bool WriteTestFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out buffered write errors; a failed open also ends in false.
  return static_cast<bool>(file.flush());
}

QuillmendUnderTest::QuillmendUnderTest(const std::string& workingFolder, const std::string& program)
    : program_(program.empty() ? WindowsPath(QUILLMEND_EXE) : program, workingFolder) {
  if (!program_.started()) {
    return;
  }
  frame_ = program_.WaitForWindow({.className = "MainWindow", .title = "Quillmend"});
  if (frame_ != nullptr) {
    dialog_ = WaitForFittedDialog(frame_);
  }
}

HWND QuillmendUnderTest::WaitForOwnedDialog(const char* caption, milliseconds timeout) const {
  return program_.WaitForWindow({.className = "#32770", .title = caption, .owner = frame_}, timeout);
}

bool QuillmendUnderTest::ChooseThrough(int browseButton, const char* dialogTitle, int pathField,
                                       const std::string& path) {
  Click(Control(browseButton));
  HWND fileDialog = WaitForOwnedDialog(dialogTitle);
  // The field is polled only after the file dialog has closed, and must match the path exactly.
  return fileDialog != nullptr && ChooseFile(fileDialog, path) &&
         WaitUntil([&] { return ReadText(Control(pathField)) == path; });
}

bool QuillmendUnderTest::ChooseStringFile(const std::string& path) {
  return ChooseThrough(kBrowseStringFileButton, "Open wch File", kStringFilePathField, path);
}

bool QuillmendUnderTest::ChooseTextListing(const std::string& path) {
  return ChooseThrough(kBrowseTextListingButton, "Open wch Text File", kTextListingPathField, path);
}

int QuillmendUnderTest::ExitWithButton() {
  Click(Control(kExitButton));
  return program_.WaitForExit();
}

int QuillmendUnderTest::ExitWithCloseBox() {
  // Posted, so the call returns without waiting for the frame to handle it.
  PostMessageA(frame_, WM_SYSCOMMAND, SC_CLOSE, 0);
  return program_.WaitForExit();
}

}  // namespace window_driver
