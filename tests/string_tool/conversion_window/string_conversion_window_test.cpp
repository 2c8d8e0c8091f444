// Both convert buttons of quillmend.exe, driven through its windows: the
// files are chosen in the file dialogs, the outcome is read from the message
// box, and the files written are checked byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "folder_contents.h"
#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

constexpr int kExportButton = 10259;
constexpr int kImportButton = 10260;

// The length 14 is given because the bytes hold zeros, at which a plain literal would end. Read as
// little-endian 16-bit values they are 5, 0, 3, 5, 0, 5, 10: the record count, the start offset,
// then one end offset per record. So record 0 is bytes 0 to 3, "Yes", and record 1 is bytes 3 to
// 5, "No". Record 2 has end 0 and is absent, record 3 ends where record 1 did and is empty, and
// record 4 is bytes 5 to 10, "Abort".
const std::string kPairIndex("\x05\x00\x00\x00\x03\x00\x05\x00\x00\x00\x05\x00\x0A\x00", 14);
const std::string kPairStrings = "YesNoAbort";
// Records 2 and 3 have no line here; the jump from 1 to 4 alone stands for them, and the import
// must rebuild their offsets 0 and 5 from it.
const std::string kListing = "0\tYes\r\n1\tNo\r\n4\tAbort\r\n";

struct MessageBoxSeen {
  std::string caption;
  std::string text;
};

// Presses the button, reads the message box it brings up and closes it.
MessageBoxSeen PressAndRead(QuillmendUnderTest& quillmend, int button) {
  Click(quillmend.Control(button));
  HWND box = nullptr;
  // The caption plays no part in the search, so an unexpected box is also read and closed, and
  // then shows up as a mismatch. The result of the wait is not needed: box stays null if none
  // came.
  WaitUntil([&] {
    const auto boxes = quillmend.program().Windows({.className = "#32770", .owner = quillmend.frame()});
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr;
  });
  // This caption matches no expected one, so the caller's comparison fails with a readable reason.
  if (box == nullptr) return {"<no message box>", ""};
  MessageBoxSeen seen{ReadText(box), ReadText(FindControl(box, 0xFFFF))};
  Click(FindControl(box, IDOK));
  // The next press looks for a box of the same class and owner, so it could pick up this one if it
  // were still open.
  EXPECT_TRUE(WaitUntilGone(box));
  return seen;
}

void ExpectBox(const MessageBoxSeen& seen, const char* caption, const std::string& text) {
  // Both checks are EXPECT, so a wrong box reports its text along with its caption.
  EXPECT_EQ(seen.caption, caption);
  EXPECT_EQ(seen.text, text);
}

class StringConversionWindows : public ::testing::Test {
 protected:
  // Neither file has to exist yet: tests choose a missing file, or write the pair only after this
  // call.
  void ChooseBoth(const std::string& stringFile, const std::string& listing) {
    ASSERT_TRUE(quillmend_.ready());
    ASSERT_TRUE(quillmend_.ChooseStringFile(stringFile));
    ASSERT_TRUE(quillmend_.ChooseTextListing(listing));
  }
  void TearDown() override { EXPECT_EQ(quillmend_.ExitWithButton(), 1); }

  // File names are appended directly, so the path must end in a separator.
  std::string folder_ = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  QuillmendUnderTest quillmend_;
};

TEST_F(StringConversionWindows, PairRoundTripsThroughBothButtons) {
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", kPairStrings));
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.idx", kPairIndex));
  ChooseBoth(folder_ + "strings.wch", folder_ + "strings.txt");

  ExpectBox(PressAndRead(quillmend_, kExportButton), "wch Text File Generated",
            "5 records written to text file.\n3 lines written.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.txt"), kListing);

  // With other contents in place, the match below can only come from the import having written the
  // file.
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", "other texts"));
  const auto summary = PressAndRead(quillmend_, kImportButton);
  EXPECT_EQ(summary.caption, "wch Generated");
  // Only the first line is compared, because the summary goes on after it.
  EXPECT_EQ(summary.text.substr(0, summary.text.find('\n')), "5 records written to wch file.");
  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), kPairStrings);
  EXPECT_EQ(ReadTestFile(folder_ + "strings.idx"), kPairIndex);
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt",
                                                       "strings.wch.quillmend-backup",
                                                       "strings.idx.quillmend-backup"}));
}

TEST_F(StringConversionWindows, ExportOfAPairThatCannotBeOpenedShowsAnError) {
  ChooseBoth(folder_ + "missing.wch", folder_ + "strings.txt");
  ExpectBox(PressAndRead(quillmend_, kExportButton), "Error",
            "Error opening the wch file.\r\n" + folder_ + "missing.wch\r\n" +
                SystemText(ERROR_FILE_NOT_FOUND));
  // The failed export must not leave even an empty listing behind.
  EXPECT_EQ(FileNames(folder_), std::set<std::string>{});
}

// The box names the file and says why the system refused it.
TEST_F(StringConversionWindows, ErrorNamesTheFileAndTheSystemsReason) {
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", kPairStrings));
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.idx", kPairIndex));
  ChooseBoth(folder_ + "strings.wch", folder_ + "strings.txt");
  // Held open by another program that shares it with nobody.
  HANDLE held = CreateFileA((folder_ + "strings.idx").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Share mode 0 makes other opens of the index fail until the handle is closed, so it must stay
  // held until the box has been read.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectBox(PressAndRead(quillmend_, kExportButton), "Error",
            "Error opening the idx file.\r\n" + folder_ + "strings.idx\r\n" +
                SystemText(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
  // If the system text were empty, the comparison above would pass without any reason being shown.
  EXPECT_FALSE(SystemText(ERROR_SHARING_VIOLATION).empty());
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx"}));
}

// A fault inside the pair names the file it is in, not the listing; a file
// that the system refused names its reason as well.
TEST_F(StringConversionWindows, EachErrorNamesTheFileItIsAbout) {
  ChooseBoth(folder_ + "strings.wch", folder_ + "strings.txt");
  // In the first case record 0 ends at 3 but the file has 2 bytes. In the second the length of 4
  // fits, so only the line break is at fault. In the third the ends are 3, 5, 3, 10: the last text
  // is 10 - 3 = 7 bytes long and, read after the first 5, would need 12 of the 10 bytes.
  const struct {
    std::string strings;
    std::string index;
    int button;
    bool readOnlyStringFile;
    std::string text;
  } cases[] = {
      {"Ye", kPairIndex, kExportButton, false,
       "The wch file ends inside the text of record 0.\r\n" + folder_ + "strings.wch"},
      {"A\r\nB", std::string("\x01\0\0\0\x04\0", 6), kExportButton, false,
       "Record 0 of the wch file holds a line break, which a line of the Text file cannot carry.\r\n" + folder_ +
           "strings.wch"},
      {kPairStrings, std::string("\x04\0\0\0\x03\0\x05\0\x03\0\x0A\0", 12), kExportButton, false,
       "The offsets of records 1 and 2 go backwards (5, then 3): the texts after them, taken from the wch file in order, run past its end.\r\n" + folder_ + "strings.idx"},
      {kPairStrings, kPairIndex, kImportButton, true,
       "Error opening the wch file.\r\n" + folder_ + "strings.wch\r\n" + SystemText(ERROR_ACCESS_DENIED)},
  };
  // Written once, before the loop: the import case reads it, and every case must leave it
  // unchanged.
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.txt", kListing));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A read-only file could not be rewritten by the next line. In the first round the file does
    // not exist yet, and the failed call does no harm.
    SetFileAttributesA((folder_ + "strings.wch").c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", c.strings));
    ASSERT_TRUE(WriteTestFile(folder_ + "strings.idx", c.index));
    if (c.readOnlyStringFile) SetFileAttributesA((folder_ + "strings.wch").c_str(), FILE_ATTRIBUTE_READONLY);
    ExpectBox(PressAndRead(quillmend_, c.button), "Error", c.text);
    EXPECT_EQ(ReadTestFile(folder_ + "strings.txt"), kListing);
  }
  // The last case leaves the file read-only, which would hinder overwriting or deleting it later.
  SetFileAttributesA((folder_ + "strings.wch").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(StringConversionWindows, ImportFailuresLeaveTheOldPair) {
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.wch", kPairStrings));
  ASSERT_TRUE(WriteTestFile(folder_ + "strings.idx", kPairIndex));
  ChooseBoth(folder_ + "strings.wch", folder_ + "missing.txt");
  ExpectBox(PressAndRead(quillmend_, kImportButton), "Error",
            "Error opening the Text file.\r\n" + folder_ + "missing.txt\r\n" +
                SystemText(ERROR_FILE_NOT_FOUND));

  ASSERT_TRUE(WriteTestFile(folder_ + "bad.txt", "0\tA\r\n1 B\r\n"));
  ASSERT_TRUE(quillmend_.ChooseTextListing(folder_ + "bad.txt"));
  ExpectBox(PressAndRead(quillmend_, kImportButton), "Error",
            "Line 2 of the Text file has no TAB after its record number.\r\n" + folder_ + "bad.txt");

  EXPECT_EQ(ReadTestFile(folder_ + "strings.wch"), kPairStrings);
  EXPECT_EQ(ReadTestFile(folder_ + "strings.idx"), kPairIndex);
  // No backup or temporary file may remain from either failed import.
  EXPECT_EQ(FileNames(folder_), (std::set<std::string>{"strings.wch", "strings.idx", "bad.txt"}));
}

}  // namespace
}  // namespace window_driver
