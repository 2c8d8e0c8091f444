// Replacing the pair when a rename fails part way: the old pair must come
// back whole and nothing of the attempt may stay behind.

#include "pair_replacement.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file_system.h"
#include "scratch_folder.h"

namespace quillmend {
namespace {

using testing::ScratchFolder;

class PairReplacementTest : public ::testing::Test {
 protected:
  PairReplacement WriteNewPair() {
    PairReplacement pair(folder_.PathOf("s.wch"), folder_.PathOf("s.idx"));
    for (std::FILE* file : {pair.CreateNewStringFile(), pair.CreateNewIndexFile()}) {
      if (file == nullptr) {
        ADD_FAILURE() << "a new file of the pair cannot be created";
        continue;
      }
      std::fputs("new", file);
      std::fclose(file);
    }
    return pair;
  }

  // Moves as the platform does, except that the move numbered `failing` fails.
  MovePath FailingMove(int failing) {
    return [this, failing](const std::string& from, const std::string& to) {
      return moves_++ != failing && MovePathOver(from, to);
    };
  }

  ScratchFolder folder_;
  int moves_ = 0;
};

TEST_F(PairReplacementTest, ReplacesBothFiles) {
  folder_.Write("s.wch", "old strings");
  folder_.Write("s.idx", "old index");
  EXPECT_TRUE(WriteNewPair().Commit());
  EXPECT_EQ(folder_.Read("s.wch"), "new");
  EXPECT_EQ(folder_.Read("s.idx"), "new");
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx"}));
}

TEST_F(PairReplacementTest, FailedMoveAtAnyStepKeepsTheOldPair) {
  // Set the old two aside, move the new two in: four moves.
  for (int failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE("failing move " + std::to_string(failing));
    folder_.Write("s.wch", "old strings");
    folder_.Write("s.idx", "old index");
    moves_ = 0;
    EXPECT_FALSE(WriteNewPair().Commit(FailingMove(failing)));
    EXPECT_EQ(folder_.Read("s.wch"), "old strings");
    EXPECT_EQ(folder_.Read("s.idx"), "old index");
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx"}));
  }
}

TEST_F(PairReplacementTest, FailedMoveWithoutAnOldPairLeavesNothing) {
  for (int failing = 0; failing < 2; ++failing) {
    SCOPED_TRACE("failing move " + std::to_string(failing));
    moves_ = 0;
    EXPECT_FALSE(WriteNewPair().Commit(FailingMove(failing)));
    EXPECT_EQ(folder_.Names(), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace quillmend
