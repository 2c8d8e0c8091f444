// The shell's naming rules: index path, settings key, dialog filters and the
// folder of a chosen file.
#include <gtest/gtest.h>

#include <string>

#include "chosen_folder.h"
#include "dialog_filter.h"
#include "index_path.h"
#include "settings_key.h"

namespace {

struct IndexPathCase {
  const char* stringFile;
  const char* indexFile;
};

TEST(DeriveIndexPath, ReplacesTheExtensionOfTheFileNameOnly) {
  const IndexPathCase cases[] = {
      {"C:\\data\\strings.wch", "C:\\data\\strings.idx"},
      {"strings.WCH", "strings.idx"},
      {"strings.wchx", "strings.idxx"},  // characters after the first three stay
      {"s.wc", "s.idx"},                 // fewer than three: ends right after "idx"
      {"s.", "s.idx"},
      {"archive.old.wch", "archive.old.idx"},
      {"my.dir\\strings", "my.dir\\strings.idx"},  // a "." in a folder is no extension
      {"my.dir/strings", "my.dir/strings.idx"},
      {"C:\\strings", "C:\\strings.idx"},
      {"C:\\my.dir\\s.wch", "C:\\my.dir\\s.idx"},
      {"", ".idx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeriveIndexPath(c.stringFile), c.indexFile) << c.stringFile;
  }
}

TEST(SettingsKeyPath, AppendsANonEmptySubkey) {
  EXPECT_EQ(SettingsKeyPath("Paths"), "Software\\Tallowmere\\Duneloft\\Paths");
  EXPECT_EQ(SettingsKeyPath(""), "Software\\Tallowmere\\Duneloft");
}

TEST(PrepareFilter, TurnsEveryBarIntoANul) {
  using namespace std::string_literals;
  EXPECT_EQ(PrepareFilter("Theater wch File|*.wch||"), "Theater wch File\0*.wch\0\0"s);
  EXPECT_EQ(PrepareFilter("Text wch File|*.txt||"), "Text wch File\0*.txt\0\0"s);
  EXPECT_EQ(PrepareFilter("no bars"), "no bars");
}

TEST(FolderOfChosenPath, KeepsEverythingBeforeTheFileName) {
  EXPECT_EQ(FolderOfChosenPath("C:\\data\\strings.wch", 8), "C:\\data\\");
  EXPECT_EQ(FolderOfChosenPath("C:\\strings.wch", 3), "C:\\");  // a drive's root keeps its "\"
  EXPECT_EQ(FolderOfChosenPath("C:\\a", 40), "C:\\a");          // an offset past the end
}

TEST(WithOneTrailingSeparator, StoresTheBatchFolderOfOneFileAsAPlainFolder) {
  EXPECT_EQ(WithOneTrailingSeparator("D:\\sounds\\\\"), "D:\\sounds\\");
  EXPECT_EQ(WithOneTrailingSeparator("D:\\sounds\\"), "D:\\sounds\\");
  EXPECT_EQ(WithOneTrailingSeparator("C:\\\\"), "C:\\");
}

}  // namespace
