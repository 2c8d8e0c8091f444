// Quillmend's frame and dialog from the keyboard and the caption buttons:
// Tab and Shift+Tab through the controls, Space and Enter on the focused
// button and nowhere else, Esc, minimising and restoring.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "file_dialog.h"
#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

HWND FocusOf(QuillmendUnderTest& quillmend) {
  GUITHREADINFO input{sizeof input};
  return GetGUIThreadInfo(quillmend.program().threadId(), &input) ? input.hwndFocus : nullptr;
}

int FocusedId(QuillmendUnderTest& quillmend) {
  HWND focus = FocusOf(quillmend);
  return focus != nullptr && IsChild(quillmend.dialog(), focus) ? GetDlgCtrlID(focus) : 0;
}

// Presses the keys and waits until the control with the id has the focus.
bool FocusMovesTo(QuillmendUnderTest& quillmend, std::vector<WORD> keys, int id) {
  PressKeys(std::move(keys));
  return WaitUntil([&] { return FocusedId(quillmend) == id; });
}

bool MakeForeground(HWND frame) {
  return WaitUntil([&] {
    SetForegroundWindow(frame);
    return GetForegroundWindow() == frame;
  });
}

TEST(QuillmendKeyboard, TabAndShiftTabGoThroughTheControlsAndKeysPressTheFocusedButton) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  ASSERT_TRUE(MakeForeground(quillmend.frame()));
  EXPECT_EQ(FocusedId(quillmend), 0);

  // The convert buttons are disabled and skipped; the order is the template's.
  const int order[] = {kExitButton,          kBrowseTextListingButton, kBrowseStringFileButton,
                       kTextListingPathField, kStringFilePathField,     kBatchButton};
  for (int id : order) {
    EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, id)) << "Tab to " << id << ", at " << FocusedId(quillmend);
  }
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kExitButton)) << "round to the first again";
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kBatchButton));
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kStringFilePathField));

  // Space presses the batch button; when its dialog is gone the focus is
  // back on the button.
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kBatchButton));
  PressKeys({VK_SPACE});
  HWND waveDialog = quillmend.WaitForOwnedDialog("Select wav Files to Convert");
  ASSERT_NE(waveDialog, nullptr);
  ASSERT_TRUE(CancelDialog(waveDialog));
  EXPECT_TRUE(WaitUntil([&] { return FocusedId(quillmend) == kBatchButton; }))
      << "focus on " << FocusedId(quillmend);

  // Enter presses the focused browse button.
  ASSERT_TRUE(MakeForeground(quillmend.frame()));
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kStringFilePathField));
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kTextListingPathField));
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kBrowseStringFileButton));
  PressKeys({VK_RETURN});
  HWND stringDialog = quillmend.WaitForOwnedDialog("Open wch File");
  ASSERT_NE(stringDialog, nullptr);
  ASSERT_TRUE(CancelDialog(stringDialog));

  // Enter on Exit ends the program.
  ASSERT_TRUE(MakeForeground(quillmend.frame()));
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kBrowseTextListingButton));
  ASSERT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kExitButton));
  PressKeys({VK_RETURN});
  EXPECT_EQ(quillmend.program().WaitForExit(), 1);
}

// Tabs until the control has the focus; false when it never comes round.
bool TabTo(QuillmendUnderTest& quillmend, int id) {
  for (int press = 0; press < 9 && FocusedId(quillmend) != id; ++press) {
    const int before = FocusedId(quillmend);
    PressKeys({VK_TAB});
    WaitUntil([&] { return FocusedId(quillmend) != before; });
  }
  return FocusedId(quillmend) == id;
}

// Enter in a path field or with nothing focused, and Esc anywhere, leave the
// program running with nothing opened; each key is known to be handled once
// the Tab pressed after it has moved the focus.
TEST(QuillmendKeyboard, EnterAwayFromAButtonAndEscDoNotEndTheProgram) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  ASSERT_TRUE(MakeForeground(quillmend.frame()));
  const auto stillRunningWithNothingOpen = [&] {
    return quillmend.program().WaitForExit(milliseconds(0)) == -1 &&
           quillmend.program().Windows({.className = "#32770", .owner = quillmend.frame()}).empty();
  };
  // Nothing focused yet: the frame has the keys.
  PressKeys({VK_RETURN});
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kExitButton));
  ASSERT_TRUE(stillRunningWithNothingOpen());

  const struct {
    int focused;
    std::vector<WORD> keys;
  } cases[] = {
      {kTextListingPathField, {VK_RETURN, VK_ESCAPE}},
      {kStringFilePathField, {VK_RETURN, VK_ESCAPE}},
      {kExitButton, {VK_ESCAPE}},
      {kBatchButton, {VK_ESCAPE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("focus on " + std::to_string(c.focused));
    ASSERT_TRUE(TabTo(quillmend, c.focused)) << "focus on " << FocusedId(quillmend);
    for (const WORD key : c.keys) PressKeys({key});
    PressKeys({VK_TAB});
    EXPECT_TRUE(WaitUntil([&] { return FocusedId(quillmend) != c.focused; }));
    ASSERT_TRUE(stillRunningWithNothingOpen());
  }
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

TEST(QuillmendKeyboard, ConvertButtonsJoinTheTabOrderOnceEnabled) {
  const std::string folder = TestFolder("keyboard");
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  ASSERT_TRUE(quillmend.ChooseStringFile(folder + "strings.wch"));
  ASSERT_TRUE(quillmend.ChooseTextListing(folder + "strings.txt"));
  ASSERT_TRUE(MakeForeground(quillmend.frame()));
  // Wherever the clicks left the focus, Tab comes round to the batch button.
  ASSERT_TRUE(TabTo(quillmend, kBatchButton));
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kExportButton));
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kImportButton));
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_TAB}, kExitButton));
  EXPECT_TRUE(FocusMovesTo(quillmend, {VK_SHIFT, VK_TAB}, kImportButton));
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

TEST(QuillmendFrame, MinimisesAndComesBackFitted) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  HWND frame = quillmend.frame();
  const RECT fitted = ScreenRect(frame);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PostMessageA(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(frame) != FALSE; }));
    // Nothing puts the minimised frame back at its place.
    ASSERT_TRUE(Ask(frame, WM_NULL));
    EXPECT_TRUE(IsIconic(frame));
    EXPECT_FALSE(SameRect(ScreenRect(frame), fitted)) << Describe(ScreenRect(frame));
    EXPECT_TRUE(TakeScreenshot(std::string(QUILLMEND_SCREENSHOT_FOLDER) + "/quillmend_minimised.png"));

    PostMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] {
      return !IsIconic(frame) && SameRect(ScreenRect(frame), fitted) && IsWindowVisible(quillmend.dialog());
    })) << Describe(ScreenRect(frame));
  }
  // Still in working order.
  Click(quillmend.Control(kBrowseStringFileButton));
  HWND dialog = quillmend.WaitForOwnedDialog("Open wch File");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(CancelDialog(dialog));
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

}  // namespace
}  // namespace window_driver
