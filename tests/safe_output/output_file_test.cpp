// The output file on the real file system: what it replaces, what it never
// touches, its leftovers, concurrent writers and durability.
#include "output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "system_calls.h"
#include "temp_folder.h"
#if !defined(_WIN32)
#include "call_log.h"
#endif

namespace safe_output {
namespace {

namespace fs = std::filesystem;
using Status = OutputFile::Status;

// A process id that no running process has.
unsigned long EndedProcessId() {
  // Linux process ids stay below 4,194,304, so this start is high but still possible, hence the
  // check. Windows ids are multiples of 4, which the start and the step both keep to.
  unsigned long id = 4000000;
  while (system::ProcessMayBeRunning(id)) id += 4;
  return id;
}

class OutputFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Writes directly instead of through OutputFile, so a test's starting state does not depend on
  // the class under test.
  void Put(const std::string& name, const std::string& text) const {
    WriteBytes(folder_ / name, {text.begin(), text.end()});
  }
  std::string Get(const std::string& name) const {
    const auto bytes = ReadBytes(folder_ / name);
    return {bytes.begin(), bytes.end()};
  }
  // Lists the top level only: a subfolder or link appears by its own name, without its contents.
  // The set makes comparisons independent of the directory's order.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.insert(entry.path().filename().string());
    return names;
  }
  // Writes the text through an output file; true when it was committed.
  bool WriteThrough(const std::string& name, const std::string& text) const {
    // The output is destroyed on return, so when Create or Commit fails its cleanup has already
    // run by the time the caller looks at the folder.
    OutputFile output(Path(name));
    if (output.Create() != Status::kOpen) return false;
    std::fputs(text.c_str(), output.stream());
    return output.Commit();
  }

  TempFolder folder_;
};

TEST_F(OutputFileTest, CommitReplacesTheTargetAndLeavesNothingElse) {
  Put("a.lh", "old");
  EXPECT_TRUE(WriteThrough("a.lh", "new"));
  EXPECT_EQ(Get("a.lh"), "new");
  EXPECT_TRUE(WriteThrough("b.lh", "fresh"));
  EXPECT_EQ(Names(), (std::set<std::string>{"a.lh", "b.lh"}));
}

TEST_F(OutputFileTest, AnOutputNotCommittedLeavesTheTargetAsItWas) {
  Put("a.lh", "old");
  {
    // The inner scope ends the output's life without a Commit, and the checks after it see what
    // the destructor left.
    OutputFile output(Path("a.lh"));
    ASSERT_EQ(output.Create(), Status::kOpen);
    std::fputs("partial", output.stream());
    EXPECT_NE(output.temporaryPath(), Path("a.lh"));
    EXPECT_TRUE(fs::exists(output.temporaryPath()));
  }
  EXPECT_EQ(Get("a.lh"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"a.lh"});
}

TEST_F(OutputFileTest, FilesOfOtherNamesAreNeverTouched) {
  // Names that a simpler scheme would take for its own.
  const std::vector<std::string> others = {"a.lh.partial", "a.l~", "a.l0", "a.l9", "a.lh~", "a.lh.tmp",
                                           "a.lh.~1x-0.tmp"};
  // The text includes the file's own name, so a file moved over another would be noticed as well
  // as one overwritten.
  for (const auto& name : others) Put(name, "user's " + name);
  EXPECT_TRUE(WriteThrough("a.lh", "new"));
  for (const auto& name : others) EXPECT_EQ(Get(name), "user's " + name);
  EXPECT_EQ(Names().size(), others.size() + 1);
}

#if !defined(_WIN32)
TEST_F(OutputFileTest, ANameTakenByADanglingLinkIsNotFollowed) {
  // "elsewhere" does not exist. An ordinary create would follow the link and make it; an exclusive
  // one must count the link itself as the taken name.
  fs::create_symlink(folder_ / "elsewhere", folder_ / "link");
  std::FILE* stream = nullptr;
  EXPECT_EQ(system::CreateExclusive(Path("link"), stream), system::Creation::kNameTaken);
  EXPECT_EQ(stream, nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
}

// A name the user gave is written through a link there, with the temporary
// file beside the real one; a name of the program's own refuses the link.
TEST_F(OutputFileTest, ALinkAtTheTargetIsWrittenThroughOrRefused) {
  fs::create_directory(folder_ / "real");
  Put("real/a.lh", "old");
  // The link targets are relative, so they must be resolved from the folder holding the link, not
  // from the current directory. "link to link.lh" takes two steps to reach real/a.lh, and
  // "dangling.lh" leads to a file that the commit has to create.
  fs::create_symlink("real/a.lh", folder_ / "a.lh");
  fs::create_symlink("a.lh", folder_ / "link to link.lh");
  fs::create_symlink("real/new.lh", folder_ / "dangling.lh");
  EXPECT_TRUE(WriteThrough("link to link.lh", "new"));
  EXPECT_EQ(Get("real/a.lh"), "new");
  EXPECT_TRUE(WriteThrough("dangling.lh", "fresh"));
  EXPECT_EQ(Get("real/new.lh"), "fresh");

  OutputFile report(Path("a.lh"), OutputFile::AtALink::kRefuse);
  EXPECT_EQ(report.Create(), Status::kLinkAtTarget);
  EXPECT_EQ(Get("real/a.lh"), "new");
  // A rename onto a link's own name would replace the link with a regular file, so all three must
  // still be links after the writes.
  for (const char* link : {"a.lh", "link to link.lh", "dangling.lh"}) EXPECT_TRUE(fs::is_symlink(folder_ / link));
  EXPECT_EQ(Names(), (std::set<std::string>{"real", "a.lh", "link to link.lh", "dangling.lh"}));
}

TEST_F(OutputFileTest, TheReplacementKeepsThePermissionsOfTheFileItReplaces) {
  Put("a.lh", "old");
  // Under the common umask of 022 a new file would be readable by group and others. Finding
  // owner-only access afterwards means it was carried over from the old file.
  fs::permissions(folder_ / "a.lh", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(WriteThrough("a.lh", "new"));
  EXPECT_EQ(fs::status(folder_ / "a.lh").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(OutputFileTest, DataReachesTheDiskBeforeTheRenameThatShowsIt) {
  // The list is shared by the whole program and still holds the calls of tests that ran earlier.
  DurabilityCalls().clear();
  EXPECT_TRUE(WriteThrough("a.lh", "new"));
  // The file's data, the rename, then the folder that holds the new name.
  EXPECT_THAT(DurabilityCalls(), ::testing::ElementsAre("fsync", "rename " + Path("a.lh"), "fsync"));
}
#endif

TEST_F(OutputFileTest, AReadOnlyTargetIsRefusedAndKept) {
  Put("a.lh", "old");
  fs::permissions(folder_ / "a.lh", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Read back instead of assumed, because Windows has a single read-only attribute and may report
  // other bits than the ones requested.
  const auto before = fs::status(folder_ / "a.lh").permissions();
  OutputFile output(Path("a.lh"));
  EXPECT_EQ(output.Create(), Status::kReadOnlyTarget);
  // Commit after a refused Create must report failure and leave the target alone.
  EXPECT_FALSE(output.Commit());
  EXPECT_EQ(Get("a.lh"), "old");
  EXPECT_EQ(fs::status(folder_ / "a.lh").permissions(), before);
  EXPECT_EQ(Names(), std::set<std::string>{"a.lh"});
  // Windows does not delete read-only files, so write access is restored before the folder is
  // cleaned up.
  fs::permissions(folder_ / "a.lh", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(OutputFileTest, StaleLeftoversOfEndedRunsAreRemovedAndNothingElse) {
  const std::string ended = std::to_string(EndedProcessId());
  Put("a.lh.~" + ended + "-0.tmp", "left by a killed run");
  // The short form names no target, so a write to any target in the folder may remove it once its
  // process has ended. The long form is left to writers of the target it names.
  Put("~" + ended + "-3.tmp", "left by a killed run, short form");
  Put("b.lh.~" + ended + "-0.tmp", "another target's: left for its own run");
#if !defined(_WIN32)
  // Process 1 runs for as long as the system does, so this leftover has a live writer.
  Put("a.lh.~1-0.tmp", "of a process that still runs");
#endif
  // One still held open by its writer, whatever its name says.
  std::FILE* held = nullptr;
  // The id in the name belongs to no running process, so only the open stream can keep this file
  // from being removed.
  ASSERT_EQ(system::CreateExclusive(Path("a.lh.~" + ended + "-1.tmp"), held), system::Creation::kCreated);

  EXPECT_TRUE(WriteThrough("a.lh", "new"));
  std::set<std::string> expected = {"a.lh", "b.lh.~" + ended + "-0.tmp", "a.lh.~" + ended + "-1.tmp"};
#if !defined(_WIN32)
  expected.insert("a.lh.~1-0.tmp");
#endif
  EXPECT_EQ(Names(), expected);
  // Closed only after the names were compared, since being open is what protects the file.
  std::fclose(held);
}

TEST_F(OutputFileTest, ConcurrentWritersOfOneTargetAllSucceed) {
  constexpr int kWriters = 8;
  constexpr int kRounds = 25;
  // One counter per thread, so the threads need no lock; the totals are checked on the main thread
  // after all have joined.
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    // The index is captured by value because the loop changes it while the thread runs.
    writers.emplace_back([&, writer] {
      for (int round = 0; round < kRounds; ++round) {
        if (!WriteThrough("a.lh", "writer " + std::to_string(writer))) ++failures[writer];
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  // Which of the 200 commits came last is not fixed, so only the start of the text can be checked.
  EXPECT_THAT(Get("a.lh"), ::testing::StartsWith("writer "));
  EXPECT_EQ(Names(), std::set<std::string>{"a.lh"});
}

TEST_F(OutputFileTest, ATargetNearTheNameLimitsIsWrittenThroughTheShortForm) {
#if defined(_WIN32)
  // A path of 259 characters, the longest that Windows takes.
  const std::size_t nameLength = 259 - (folder_.Path().string().size() + 1);
#else
  // The name fits the usual limit of 255, but the long form adds at least 9 characters, as in
  // ".~5-0.tmp", and would reach 259.
  const std::size_t nameLength = 250;
#endif
  const std::string name(nameLength, 'n');
  EXPECT_TRUE(WriteThrough(name, "new"));
  EXPECT_EQ(Get(name), "new");
  EXPECT_EQ(Names(), std::set<std::string>{name});
}

}  // namespace
}  // namespace safe_output
