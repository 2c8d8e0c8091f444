// What the convert buttons do with the files they replace, through
// quillmend.exe's windows: the export asks before it replaces a different
// Text file, and the import keeps the pair it replaces as a backup and says
// where in its summary; before it writes anything it asks about a listing
// saved as UTF-8 or UTF-16 and warns of one that an editor could not read
// whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "conversion_messages.h"
#include "file_checks.h"
#include "folder_contents.h"
#include "replacement_record.h"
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
  // An answer that ends the conversion (No, Cancel) drops the files it had
  // written so far beside their targets once its box has closed. This waits
  // until the press has been handled: the frame answers only once the
  // button's handler has returned, or from inside a box that it shows.
  bool PressHandled() {
    return WaitUntil([&] { return Ask(quillmend_.frame(), WM_NULL).has_value(); });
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
  ASSERT_TRUE(PressHandled());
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

// An import ended after it had moved the old pair to its backups and before
// it had put the new files in place, as its record tells: choosing the pair
// completes it, and says so.
TEST_F(ReplacementWindows, ChoosingAPairWhoseImportWasInterruptedCompletesIt) {
  const std::string stringBackup = folder_ + "strings.wch.quillmend-backup";
  const std::string indexBackup = folder_ + "strings.idx.quillmend-backup";
  ASSERT_TRUE(MoveFileA((folder_ + "strings.wch").c_str(), stringBackup.c_str()));
  ASSERT_TRUE(MoveFileA((folder_ + "strings.idx").c_str(), indexBackup.c_str()));
  const std::string newStrings = "strings.wch.~4000001-0.tmp";
  const std::string newIndex = "strings.idx.~4000001-1.tmp";
  ASSERT_TRUE(WriteTestFile(folder_ + newStrings, "New"));
  ASSERT_TRUE(WriteTestFile(folder_ + newIndex, std::string("\x01\x00\x00\x00\x03\x00", 6)));
  quillmend::ReplacementRecord record;
  const std::string backups[] = {stringBackup, indexBackup};
  const std::string newFiles[] = {newStrings, newIndex};
  for (int i = 0; i < 2; ++i) {
    record[i].newFile = *safe_output::IdentityOf(folder_ + newFiles[i]);
    record[i].newFileName = newFiles[i];
    record[i].oldFile = safe_output::IdentityOf(backups[i]);
  }
  ASSERT_TRUE(WriteTestFile(quillmend::ReplacementRecordPathOf(folder_ + "strings.wch"),
                            quillmend::RecordText(record)));

  ASSERT_TRUE(quillmend_.ChooseStringFile(folder_ + "strings.wch"));
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("Interrupted Import"), IDOK),
            quillmend::messages::InterruptedImportCompleted({stringBackup, indexBackup}));
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "New");
  EXPECT_EQ(ReadTestFile(stringBackup), kPairStrings);
  EXPECT_EQ(ReadTestFile(indexBackup), kPairIndex);
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.wch.quillmend-backup",
                                                       "strings.idx.quillmend-backup"}));
}

// A listing that an editor saved as UTF-8 is asked about before anything is
// written: Yes converts it to the game's characters, No keeps its bytes,
// Cancel changes nothing.
TEST_F(ReplacementWindows, ImportAsksHowToTakeAListingSavedAsUtf8) {
  const std::string question =
      "The Text file was saved as UTF-8.\n\nYes: convert it to the Windows-1252 code page.\n"
      "No: store its bytes as they are.";
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "\xEF\xBB\xBF" "0\tCaf\xC3\xA9\r\n"));

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-8 Text File"), IDCANCEL), question);
  ASSERT_TRUE(PressHandled());
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), kPairStrings);
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-8 Text File"), IDYES), question);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Generated"), IDOK).substr(0, 30),
            "1 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "Caf\xE9");

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-8 Text File"), IDNO), question);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Generated"), IDOK).substr(0, 30),
            "1 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "Caf\xC3\xA9");
}

TEST_F(ReplacementWindows, ImportWarnsOfTheReplacementCharacterBeforeItWritesAnything) {
  const std::string warning =
      "Line 2 of the Text file holds the replacement character (EF BF BD), which an editor writes where "
      "it could not read a character: the text may be damaged.\n\nTo import it as it is, answer Yes here and "
      "No (store its bytes as they are) to the UTF-8 question that follows: the Windows-1252 code page has no "
      "place for the replacement character.\n\nImport it anyway?";
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "0\tA\r\n1\tB\xEF\xBF\xBD\r\n"));

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "Damaged Text File"), IDNO), warning);
  ASSERT_TRUE(PressHandled());
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), kPairStrings);
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));

  // Going on, the listing is still UTF-8, so that question follows.
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "Damaged Text File"), IDYES), warning);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("UTF-8 Text File"), IDNO).substr(0, 33),
            "The Text file was saved as UTF-8.");
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Generated"), IDOK).substr(0, 30),
            "2 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "AB\xEF\xBF\xBD");

  // Converting cannot take it: the import stops at its line.
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "Damaged Text File"), IDYES), warning);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("UTF-8 Text File"), IDYES).substr(0, 33),
            "The Text file was saved as UTF-8.");
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("Error"), IDOK),
            "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for.\r\n" +
                folder_ + "strings.txt");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "AB\xEF\xBF\xBD");

  // Among bytes that are not UTF-8 it is only bytes: Yes imports them.
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", "0\t\xE9\xEF\xBF\xBD\r\n"));
  const std::string eightBitWarning =
      "Line 1 of the Text file holds the replacement character (EF BF BD), which an editor writes where "
      "it could not read a character: the text may be damaged.\n\nYes imports its bytes as they are.\n\n"
      "Import it anyway?";
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "Damaged Text File"), IDYES), eightBitWarning);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Generated"), IDOK).substr(0, 30),
            "1 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "\xE9\xEF\xBF\xBD");
}

// A listing saved as UTF-16 (either byte order) is asked about like one
// saved as UTF-8, and can only be converted: OK converts it, Cancel changes
// nothing.
TEST_F(ReplacementWindows, ImportConvertsAListingSavedAsUtf16AfterAsking) {
  const std::string question =
      "The Text file was saved as UTF-16 (Unicode).\n\nOK: convert it to the Windows-1252 code page.\n"
      "Cancel: change nothing.";
  const std::string littleEndian("\xFF\xFE" "0\0\t\0C\0a\0f\0\xE9\0\r\0\n\0", 18);
  const std::string bigEndian("\xFE\xFF" "\0" "0\0\t\0C\0a\0f\0\xE9\0\r\0\n\0" "1\0\t\x4E\x2D\0\r\0\n", 28);
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", littleEndian));

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-16 Text File"), IDCANCEL), question);
  ASSERT_TRUE(PressHandled());
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), kPairStrings);
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));

  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-16 Text File"), IDOK), question);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("wch Generated"), IDOK).substr(0, 30),
            "1 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "Caf\xE9");

  // A character with no place in the code page stops it, naming its line.
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", bigEndian));
  EXPECT_EQ(ReadAndClose(PressFor(kImportButton, "UTF-16 Text File"), IDOK), question);
  EXPECT_EQ(ReadAndClose(quillmend_.WaitForOwnedDialog("Error"), IDOK),
            "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for.\r\n" +
                folder_ + "strings.txt");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), "Caf\xE9");
}

}  // namespace
}  // namespace window_driver
