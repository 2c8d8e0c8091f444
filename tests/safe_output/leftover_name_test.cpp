// The temporary names: which form a target gets within the system's limits,
// and which names are recognised as leftovers of ours.
#include "leftover_name.h"

#include <gtest/gtest.h>

#include <string>

namespace safe_output {
namespace {

constexpr NameLimits kRoomy{4095, 255};

TEST(TemporaryName, CarriesTheTargetNameTheProcessAndASequence) {
  EXPECT_EQ(TemporaryPathFor("dir/radio1.lh", 4312, 0, kRoomy), "dir/radio1.lh.~4312-0.tmp");
  EXPECT_EQ(TemporaryPathFor("radio1.lh", 7, 12, kRoomy), "radio1.lh.~7-12.tmp");
}

TEST(TemporaryName, NearTheLimitsTakesTheShortFormInTheSameFolder) {
  const std::string folder = "dir/";
  const std::string longName(248, 'n');
  // The long form would make a name of 257 characters.
  EXPECT_EQ(TemporaryPathFor(folder + longName, 5, 0, kRoomy), "dir/~5-0.tmp");
  // A path of 259 characters, Windows' longest, with room for the short form only.
  const std::string nearLimit = folder + std::string(259 - folder.size(), 'x');
  EXPECT_EQ(TemporaryPathFor(nearLimit, 5, 0, {259, 255}), "dir/~5-0.tmp");
  // No room for either form.
  const std::string deepFolder = std::string(252, 'd') + "/";
  EXPECT_EQ(TemporaryPathFor(deepFolder + "a.lh", 5, 0, {259, 255}), std::nullopt);
}

TEST(TemporaryName, LeftoversAreRecognisedOnlyByTheirExactForm) {
  struct Case {
    const char* name;
    std::optional<unsigned long> writer;
  };
  const Case cases[] = {
      {"a.lh.~4312-0.tmp", 4312},
      {"~4312-17.tmp", 4312},
      {"a.lh", std::nullopt},
      {"a.lh.partial", std::nullopt},
      {"a.l~", std::nullopt},
      {"a.lh.~43x2-0.tmp", std::nullopt},
      {"a.lh.~4312-0.tmp.txt", std::nullopt},
      {"a.lh.~-0.tmp", std::nullopt},
      {"a.lh.~4312-.tmp", std::nullopt},
      {"a.lh.~4312.tmp", std::nullopt},
      {"b.lh.~4312-0.tmp", std::nullopt},  // another target's
      {"a.lhx.~4312-0.tmp", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriterOfLeftover(c.name, "a.lh"), c.writer) << c.name;
  }
}

TEST(TemporaryName, FolderAndNameOfAPath) {
  EXPECT_EQ(FolderOf("dir/sub/a.lh"), "dir/sub/");
  EXPECT_EQ(FileNameOf("dir/sub/a.lh"), "a.lh");
  EXPECT_EQ(FolderOf("a.lh"), "");
#if defined(_WIN32)
  EXPECT_EQ(FolderOf("C:\\data\\a.lh"), "C:\\data\\");
  EXPECT_EQ(FolderOf("C:a.lh"), "C:");
#endif
}

}  // namespace
}  // namespace safe_output
