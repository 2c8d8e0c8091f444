// The checks made before an output replaces a file.
#include "file_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace safe_output {
namespace {

namespace fs = std::filesystem;

class FileChecks : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return (folder_ / name).string(); }
  void Put(const std::string& name, const std::string& text) {
    WriteBytes(folder_ / name, {text.begin(), text.end()});
  }
  TempFolder folder_;
};

TEST_F(FileChecks, SameFileComparesIdentityNotSpelling) {
  Put("a.wch", "texts");
  Put("b.txt", "texts");
  fs::create_directory(folder_ / "sub");
  // A hard link is a second name for one file, so comparing paths, even resolved ones, can't show
  // that the two are the same.
  fs::create_hard_link(folder_ / "a.wch", folder_ / "linked.txt");
  EXPECT_TRUE(SameFile(Path("a.wch"), Path("linked.txt")));
  EXPECT_TRUE(SameFile(Path("a.wch"), Path("sub/../a.wch")));
  EXPECT_FALSE(SameFile(Path("a.wch"), Path("b.txt")));  // same bytes, another file
  EXPECT_FALSE(SameFile(Path("a.wch"), Path("missing.txt")));
  // A missing file has no identity to compare, so it doesn't even match itself.
  EXPECT_FALSE(SameFile(Path("missing.txt"), Path("missing.txt")));
#if !defined(_WIN32)
  fs::create_symlink(folder_ / "a.wch", folder_ / "symlinked.txt");
  EXPECT_TRUE(SameFile(Path("symlinked.txt"), Path("a.wch")));
#endif
}

TEST_F(FileChecks, ReadOnlyFileIsAFileWithoutWritePermission) {
  Put("locked.txt", "x");
  Put("open.txt", "x");
  fs::permissions(folder_ / "locked.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(IsReadOnlyFile(Path("locked.txt")));
  EXPECT_FALSE(IsReadOnlyFile(Path("open.txt")));
  EXPECT_FALSE(IsReadOnlyFile(Path("missing.txt")));
  // Write permission is given back because some systems won't delete a read-only file.
  fs::permissions(folder_ / "locked.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileChecks, SameContentsComparesEveryByte) {
  const std::string big(40000, 'b');
  Put("one", big);
  Put("two", big);
  // As long as the other two, 40000 bytes, but ending in c: a comparison of sizes alone, or one
  // that stops before the last byte, would take it for equal.
  Put("three", big.substr(1) + "c");
  // The first 39999 bytes of "one", so every byte they share matches and only the length differs.
  // It is checked in both orders, since either argument may be the file that ends first.
  Put("shorter", big.substr(1));
  EXPECT_TRUE(SameContents(Path("one"), Path("two")));
  EXPECT_FALSE(SameContents(Path("one"), Path("three")));
  EXPECT_FALSE(SameContents(Path("one"), Path("shorter")));
  EXPECT_FALSE(SameContents(Path("shorter"), Path("one")));
  EXPECT_FALSE(SameContents(Path("one"), Path("missing")));
}

}  // namespace
}  // namespace safe_output
