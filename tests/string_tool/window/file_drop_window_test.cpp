// Files dropped on Quillmend's window: a string file or its index and a text
// listing, one at a time or together, fill their fields as if chosen; a
// folder offers its wave files; anything else is refused, naming it.
// (Batches of dropped wave files are tested with the batch.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

class FileDrops : public ::testing::Test {
 protected:
  bool Drop(const std::vector<std::string>& paths) {
    return DropFiles(quillmend_.frame(), quillmend_.program().processId(), paths);
  }
  bool FieldShows(int field, const std::string& text) {
    return WaitUntil([&] { return ReadText(quillmend_.Control(field)) == text; });
  }
  // The error box that the drop brought up, read and closed.
  std::string AcceptError() {
    HWND box = quillmend_.WaitForOwnedDialog("Error");
    if (box == nullptr) return "<no box>";
    const std::string text = ReadText(FindControl(box, 0xFFFF));
    Click(FindControl(box, IDOK));
    EXPECT_TRUE(WaitUntilGone(box));
    return text;
  }
  void TearDown() override { EXPECT_EQ(quillmend_.ExitWithButton(), 1); }

  std::string folder_ = TestFolder("drops");
  QuillmendUnderTest quillmend_;
};

TEST_F(FileDrops, StringFileItsIndexAndATextListingFillTheirFields) {
  ASSERT_TRUE(quillmend_.ready());
  DeleteUserRegistryKey(kQuillmendSettingsKey);
  ASSERT_TRUE(Drop({folder_ + "Strings.IDX"}));
  EXPECT_TRUE(FieldShows(kStringFilePathField, folder_ + "Strings.wch"));
  EXPECT_FALSE(IsWindowEnabled(quillmend_.Control(kExportButton)));
  ASSERT_TRUE(Drop({folder_ + "list.txt"}));
  EXPECT_TRUE(FieldShows(kTextListingPathField, folder_ + "list.txt"));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(quillmend_.Control(kExportButton)) != FALSE; }));
  EXPECT_TRUE(IsWindowEnabled(quillmend_.Control(kImportButton)));
  ASSERT_TRUE(Drop({folder_ + "other.wch"}));
  EXPECT_TRUE(FieldShows(kStringFilePathField, folder_ + "other.wch"));
  // A drop is a choice: the next file dialog opens in its folder.
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), folder_);

  // A string file with its listing, in one drop, in either order.
  ASSERT_TRUE(Drop({folder_ + "pair.txt", folder_ + "pair.wch"}));
  EXPECT_TRUE(FieldShows(kStringFilePathField, folder_ + "pair.wch"));
  EXPECT_TRUE(FieldShows(kTextListingPathField, folder_ + "pair.txt"));
}

TEST_F(FileDrops, BothFieldsAreFilledFromOneDropOfTheFirstChoice) {
  ASSERT_TRUE(quillmend_.ready());
  ASSERT_TRUE(Drop({folder_ + "s.WCH", folder_ + "s.idx", folder_ + "s.txt"}));
  EXPECT_TRUE(FieldShows(kStringFilePathField, folder_ + "s.WCH"));
  EXPECT_TRUE(FieldShows(kTextListingPathField, folder_ + "s.txt"));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(quillmend_.Control(kExportButton)) != FALSE; }));
  EXPECT_TRUE(IsWindowEnabled(quillmend_.Control(kImportButton)));
}

// A folder offers the wave files right inside it, once their count is
// confirmed; No changes nothing.
TEST_F(FileDrops, AFolderOffersTheWavesInIt) {
  ASSERT_TRUE(quillmend_.ready());
  const std::string waves = TestFolder("drops\\waves");
  const std::string empty = TestFolder("drops\\empty");
  const std::string deeper = TestFolder("drops\\waves\\deeper");
  for (const std::string& path : {waves + "a.wav", waves + "B.WAV", waves + "notes.txt", deeper + "c.wav",
                                  empty + "x.lh"}) {
    ASSERT_TRUE(WriteTestFile(path));
  }
  ASSERT_TRUE(Drop({waves.substr(0, waves.size() - 1)}));
  HWND question = quillmend_.WaitForOwnedDialog("Compress wav Files");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(ReadText(FindControl(question, 0xFFFF)), "Compress the 2 wav files in the dropped folder?\r\n" + waves);
  Click(FindControl(question, IDNO));
  ASSERT_TRUE(WaitUntilGone(question));
  ASSERT_TRUE(Ask(quillmend_.frame(), WM_NULL));
  EXPECT_TRUE(quillmend_.program().Windows({.className = "#32770", .owner = quillmend_.frame()}).empty());

  ASSERT_TRUE(Drop({empty}));
  EXPECT_EQ(AcceptError(), "The dropped folder holds no .wav files.\r\n" + empty);
}

TEST_F(FileDrops, AnythingElseIsRefusedNamingItAndChangesNothing) {
  ASSERT_TRUE(quillmend_.ready());
  ASSERT_TRUE(Drop({folder_ + "strings.wch"}));
  ASSERT_TRUE(FieldShows(kStringFilePathField, folder_ + "strings.wch"));
  const struct {
    std::vector<std::string> paths;
    std::string refused;
    std::string why;
  } cases[] = {
      {{folder_ + "notes.doc"}, folder_ + "notes.doc",
       "Drop a .wch or .idx file, a .txt file, .wav files or a folder of .wav files on the window."},
      {{folder_ + "a.wav", folder_ + "list.txt"}, folder_ + "list.txt",
       "Drop one string file and one text file at a time, or only .wav files."},
      {{folder_ + "s.wch", folder_ + "t.idx"}, folder_ + "t.idx",
       "Drop one string file and one text file at a time, or only .wav files."},
      {{folder_ + "a.wav", folder_.substr(0, folder_.size() - 1)}, folder_.substr(0, folder_.size() - 1),
       "Drop one folder at a time, on its own."},
      {{folder_ + "take.txt."}, folder_ + "take.txt.", "Windows drops a dot or space at the end of a name."},
      {{folder_ + "s.wch", folder_ + "list.txt "}, folder_ + "list.txt ",
       "Windows drops a dot or space at the end of a name."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Drop(c.paths));
    EXPECT_EQ(AcceptError(), "The dropped file can't be used.\r\n" + c.refused + "\r\n" + c.why);
  }
  EXPECT_EQ(ReadText(quillmend_.Control(kStringFilePathField)), folder_ + "strings.wch");
  EXPECT_EQ(ReadText(quillmend_.Control(kTextListingPathField)), "");
}

}  // namespace
}  // namespace window_driver
