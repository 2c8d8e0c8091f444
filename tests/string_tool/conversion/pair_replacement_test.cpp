// Replacing the pair: the old pair becomes the backup, and when a rename
// fails part way the old pair must come back whole and nothing of the
// attempt may stay behind.

#include "pair_replacement.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <chrono>
#include <future>
#include <string>

#include "file_moves.h"
#include "replacement_record.h"
#include "scratch_folder.h"

namespace quillmend {
namespace {

using testing::ScratchFolder;

const std::string kStringBackup = "s.wch.quillmend-backup";
const std::string kIndexBackup = "s.idx.quillmend-backup";

class PairReplacementTest : public ::testing::Test {
 protected:
  PairReplacement& WriteNewPair() {
    pair_.emplace(folder_.PathOf("s.wch"), folder_.PathOf("s.idx"));
    EXPECT_EQ(pair_->CreateNewStringFile(), PairReplacement::Status::kOpen);
    EXPECT_EQ(pair_->CreateNewIndexFile(), PairReplacement::Status::kOpen);
    for (std::FILE* file : {pair_->NewStringFile(), pair_->NewIndexFile()}) {
      if (file != nullptr) std::fputs("new", file);
    }
    return *pair_;
  }
  void WriteOldPair() {
    folder_.Write("s.wch", "old strings");
    folder_.Write("s.idx", "old index");
  }

  // Moves as the platform does, except that the move numbered `failing` fails.
  MovePath FailingMove(int failing) {
    return [this, failing](const std::string& from, const std::string& to) {
      return moves_++ != failing && safe_output::MoveDurably(from, to);
    };
  }

  ScratchFolder folder_;
  std::optional<PairReplacement> pair_;
  int moves_ = 0;
};

TEST_F(PairReplacementTest, ReplacesBothFilesAndKeepsTheOldOnesAsTheBackup) {
  WriteOldPair();
  EXPECT_EQ(WriteNewPair().Commit(), PairReplacement::Result::kReplaced);
  EXPECT_EQ(folder_.Read("s.wch"), "new");
  EXPECT_EQ(folder_.Read("s.idx"), "new");
  EXPECT_EQ(folder_.Read(kStringBackup), "old strings");
  EXPECT_EQ(folder_.Read(kIndexBackup), "old index");
  EXPECT_EQ(pair_->Backups(),
            (std::vector<std::string>{folder_.PathOf(kStringBackup), folder_.PathOf(kIndexBackup)}));
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx", kStringBackup, kIndexBackup}));
}

TEST_F(PairReplacementTest, KeepsOneGenerationOfBackup) {
  folder_.Write("s.wch", "first strings");
  folder_.Write(kStringBackup, "older strings");
  folder_.Write(kIndexBackup, "older index");
  // The old pair has no index file: the older index backup must not pass for its backup.
  EXPECT_EQ(WriteNewPair().Commit(), PairReplacement::Result::kReplaced);
  EXPECT_EQ(folder_.Read(kStringBackup), "first strings");
  EXPECT_EQ(pair_->Backups(), std::vector<std::string>{folder_.PathOf(kStringBackup)});
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx", kStringBackup}));
}

TEST_F(PairReplacementTest, WithoutAnOldPairKeepsNoBackup) {
  EXPECT_EQ(WriteNewPair().Commit(), PairReplacement::Result::kReplaced);
  EXPECT_TRUE(pair_->Backups().empty());
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx"}));
}

TEST_F(PairReplacementTest, TwoImportsAtOnceLeaveOneWholePair) {
  WriteOldPair();
  const auto newPair = [&](const char* text) {
    auto pair = std::make_unique<PairReplacement>(folder_.PathOf("s.wch"), folder_.PathOf("s.idx"));
    EXPECT_EQ(pair->CreateNewStringFile(), PairReplacement::Status::kOpen);
    EXPECT_EQ(pair->CreateNewIndexFile(), PairReplacement::Status::kOpen);
    std::fputs(text, pair->NewStringFile());
    std::fputs(text, pair->NewIndexFile());
    return pair;
  };
  auto first = newPair("first");
  auto second = newPair("second");
  std::promise<void> firstHalfway;
  std::promise<void> secondDone;
  // The first import stops once its new strings are in place, until the
  // second is done or a while has passed.
  const MovePath pausingMove = [&](const std::string& from, const std::string& to) {
    const bool moved = safe_output::MoveDurably(from, to);
    if (to == folder_.PathOf("s.wch") && from != folder_.PathOf(kStringBackup)) {
      firstHalfway.set_value();
      secondDone.get_future().wait_for(std::chrono::milliseconds(500));
    }
    return moved;
  };
  auto firstResult = std::async(std::launch::async, [&] { return first->Commit(pausingMove); });
  firstHalfway.get_future().wait();
  EXPECT_EQ(second->Commit(), PairReplacement::Result::kReplaced);
  secondDone.set_value();
  EXPECT_EQ(firstResult.get(), PairReplacement::Result::kReplaced);
  // The imports took turns: the later one's pair, with the earlier one's as its backup.
  EXPECT_EQ(folder_.Read("s.wch"), folder_.Read("s.idx"));
  EXPECT_EQ(folder_.Read(kStringBackup), folder_.Read(kIndexBackup));
}

TEST_F(PairReplacementTest, FailedMoveAtAnyStepKeepsTheOldPair) {
  // Set the old two aside, move the new two in: four moves.
  for (int failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE("failing move " + std::to_string(failing));
    WriteOldPair();
    moves_ = 0;
    EXPECT_EQ(WriteNewPair().Commit(FailingMove(failing)), PairReplacement::Result::kFailed);
    EXPECT_EQ(folder_.Read("s.wch"), "old strings");
    EXPECT_EQ(folder_.Read("s.idx"), "old index");
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"s.wch", "s.idx"}));
  }
}

TEST_F(PairReplacementTest, FailedMoveWithoutAnOldPairLeavesNothing) {
  for (int failing = 0; failing < 2; ++failing) {
    SCOPED_TRACE("failing move " + std::to_string(failing));
    moves_ = 0;
    EXPECT_EQ(WriteNewPair().Commit(FailingMove(failing)), PairReplacement::Result::kFailed);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{});
  }
}

TEST_F(PairReplacementTest, AFailedUndoNamesTheBackupThatHoldsTheOldPair) {
  WriteOldPair();
  // Both old files move to their backups, the first new file cannot move
  // in, and the old string file cannot move back.
  int move = 0;
  const MovePath failing = [&](const std::string& from, const std::string& to) {
    const int number = move++;
    return number != 2 && number != 4 && safe_output::MoveDurably(from, to);
  };
  EXPECT_EQ(WriteNewPair().Commit(failing), PairReplacement::Result::kOldPairInBackup);
  EXPECT_EQ(pair_->Backups(),
            (std::vector<std::string>{folder_.PathOf(kStringBackup), folder_.PathOf(kIndexBackup)}));
  EXPECT_EQ(folder_.Read(kStringBackup), "old strings");
  EXPECT_EQ(folder_.Read("s.idx"), "old index");
}


// The record is read back from the disk by a later run: it must come back
// whole, names of any bytes included, and anything else must be refused
// rather than half read.
TEST(ReplacementRecord, ReadsBackWhatWasWrittenAndRefusesAnythingElse) {
  ReplacementRecord record;
  record[0] = {{2049, 131}, "strings.wch.~4312-0.tmp", safe_output::FileIdentity{2049, 129}};
  record[1] = {{2049, 132}, "a name with\nline end and spaces", std::nullopt};
  const std::string text = RecordText(record);
  EXPECT_EQ(ParseRecordText(text), record);
  EXPECT_EQ(ReplacementRecordPathOf("d/strings.wch"), "d/strings.wch.quillmend-replacing");

  const std::string heading = "quillmend pair replacement 1\n";
  const std::string line = "1 2 - - 5 a.tmp\n";
  for (const std::string& refused : {std::string(), heading, heading + line, heading + line + line + "x",
                                     text.substr(0, text.size() - 1), heading + "1 2 - - 9 a.tmp\n" + line,
                                     heading + "1 2 - - 0 \n" + line, heading + "1 2 3 - 5 a.tmp\n" + line,
                                     heading + "-1 2 - - 5 a.tmp\n" + line}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(ParseRecordText(refused), std::nullopt);
  }
}

}  // namespace
}  // namespace quillmend
