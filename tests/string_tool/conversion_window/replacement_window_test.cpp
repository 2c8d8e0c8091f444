// What the convert buttons do with the files they replace, through
// quillmend.exe's windows: the export asks before it replaces a different
// Text file, and the import keeps the pair it replaces as a backup and says
// where in its summary.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "folder_contents.h"
#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

const std::string kPairIndex("\x05\x00\x00\x00\x03\x00\x05\x00\x00\x00\x05\x00\x0A\x00", 14);
const std::string kPairStrings = "YesNoAbort";
const std::string kListing = "0\tYes\r\n1\tNo\r\n4\tAbort\r\n";

class ReplacementWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", kPairStrings));
    ASSERT_TRUE(WriteTestFile(folder_ + "strings.idx", kPairIndex));
    ASSERT_TRUE(quillmend_.ready());
    ASSERT_TRUE(quillmend_.ChooseStringFile(folder_ + "strings.wch"));
    ASSERT_TRUE(quillmend_.ChooseTextListing(folder_ + "strings.txt"));
  }
  void TearDown() override { EXPECT_EQ(quillmend_.ExitWithButton(), 1); }

  // Presses the button and waits for the box with this caption; nullptr when none came.
  HWND PressFor(int button, const char* caption) {
    Click(quillmend_.Control(button));
    return quillmend_.WaitForOwnedDialog(caption);
  }
  // Reads the box's text and closes it with the button.
  std::string ReadAndClose(HWND box, int button) {
    if (box == nullptr) return "<no message box>";
    const std::string text = ReadText(FindControl(box, 0xFFFF));
    Click(FindControl(box, button));
    EXPECT_TRUE(WaitUntilGone(box));
    return text;
  }

  std::string folder_ = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  QuillmendUnderTest quillmend_;
};

TEST_F(ReplacementWindows, ExportAsksBeforeItReplacesADifferentTextFile) {
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "0\tmy edits\r\n"));
  const std::string question = "The Text file already exists and differs from the listing of this wch file:\n" +
                               folder_ + "strings.txt\n\nReplace it?";

  // No: nothing changes and nothing more is shown, so the next press brings
  // the question again rather than a summary.
  EXPECT_EQ(ReadAndClose(PressFor(kExportButton, "Replace Text File"), IDNO), question);
  EXPECT_EQ(ReadTestFile(folder_ + "strings.txt"), "0\tmy edits\r\n");
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));

  EXPECT_EQ(ReadAndClose(PressFor(kExportButton, "Replace Text File"), IDYES), question);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Text File Generated"), IDOK),
            "5 records written to text file.\n3 lines written.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.txt"), kListing);

  // The same listing again replaces nothing, so it asks nothing.
  EXPECT_EQ(ReadAndClose(PressFor(kExportButton, "wch Text File Generated"), IDOK),
            "5 records written to text file.\n3 lines written.");
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));
}

TEST_F(ReplacementWindows, ImportKeepsTheReplacedPairAsABackupAndSaysWhere) {
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "0\tNew\r\n"));
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "wch Generated"), IDOK),
            "1 records written to wch file.\nThe replaced files are kept as:\n" + folder_ +
                "strings.wch.quillmend-backup\n" + folder_ + "strings.idx.quillmend-backup");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "New");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch.quillmend-backup"), kPairStrings);
  EXPECT_EQ(ReadTestFile(folder_ + "strings.idx.quillmend-backup"), kPairIndex);

  // One generation: the next import keeps the pair it replaces, not the first one.
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "0\tNewer\r\n"));
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "wch Generated"), IDOK).substr(0, 30),
            "1 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "Newer");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch.quillmend-backup"), "New");
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt",
                                                       "strings.wch.quillmend-backup",
                                                       "strings.idx.quillmend-backup"}));
}

}  // namespace
}  // namespace window_driver
