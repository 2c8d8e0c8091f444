// An import into a pair that stops between the renames that put the new pair
// in place, as a kill would stop it: the next run on the pair (an export, the
// same import again, or the window choosing the pair) finds the old pair or
// the new one whole, completes or undoes the replacement and says so, and the
// backup of the old pair is not spent. And an export that runs while an
// import replaces the pair waits for it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "call_faults.h"
#include "conversion_messages.h"
#include "conversion_runs.h"
#include "example_pair.h"
#include "memory_byte_stream.h"
#include "scratch_folder.h"

namespace quillmend {
namespace {

using testing::Bytes;
using testing::kExampleIndexFile;
using testing::kExampleListing;
using testing::kExampleStringFile;
using testing::kOldIndex;
using testing::kOldStrings;
using testing::ScratchFolder;

const std::string kOldListing = "0\told strings\r\n";
constexpr int kStoppedStatus = 70;

// The calls that put an import's new pair in place, in their order.
enum Stop {
  kBeforeTheRecord,        // the record of the replacement is renamed into place
  kBeforeOldStringFile,    // the old wch goes to its backup
  kBeforeOldIndexFile,     // the old idx goes to its backup
  kBeforeNewStringFile,    // the new wch takes its place
  kBeforeNewIndexFile,     // the new idx takes its place
  kBeforeTheRecordGoes,    // the record is removed
};

enum class NextRun { kExport, kSameImport, kChoosingThePair };

class InterruptedImport : public ::testing::Test {
 protected:
  ConversionPaths Paths() { return {stringPath_, indexPath_, listingPath_}; }
  ConversionOutcome Export() {
    return RunStringFileExport({stringPath_, indexPath_, exportPath_}, [](const std::string&) { return true; });
  }
  ConversionOutcome Import() { return RunTextListingImport(Paths()); }

  // Runs the import in a child process that ends right before the call
  // numbered `stop`, as a kill there would end it.
  void ImportStoppedBefore(int stop) {
    EXPECT_EXIT(
        {
          int calls = 0;
          safe_output::SetFileCallCheck([&](safe_output::FileCall, const std::string&) {
            if (calls++ == stop) std::_Exit(kStoppedStatus);
            return true;
          });
          Import();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(kStoppedStatus), "");
  }

  void WriteOldPairAndListing() {
    folder_.Write("strings.wch", kOldStrings);
    folder_.Write("strings.idx", kOldIndex);
    folder_.Write("strings.txt", kExampleListing);
  }
  void Clear() {
    for (const std::string& name : folder_.Names()) std::filesystem::remove(folder_.PathOf(name));
  }
  std::string NameStartingWith(const std::string& start) {
    for (const std::string& name : folder_.Names()) {
      if (name.starts_with(start)) return name;
    }
    return "";
  }

  ScratchFolder folder_;
  std::string stringPath_ = folder_.PathOf("strings.wch");
  std::string indexPath_ = folder_.PathOf("strings.idx");
  std::string listingPath_ = folder_.PathOf("strings.txt");
  std::string exportPath_ = folder_.PathOf("exported.txt");
  const std::string kStringBackup = "strings.wch.quillmend-backup";
  const std::string kIndexBackup = "strings.idx.quillmend-backup";
  const std::string kRecord = "strings.wch.quillmend-replacing";
};

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST_F(InterruptedImport, TheNextRunCompletesTheReplacementAndKeepsTheOldPairAsItsBackup) {
  const std::string completed = messages::InterruptedImportCompleted(
      {folder_.PathOf(kStringBackup), folder_.PathOf(kIndexBackup)});
  for (const int stop : {kBeforeOldStringFile, kBeforeOldIndexFile, kBeforeNewStringFile, kBeforeNewIndexFile,
                         kBeforeTheRecordGoes}) {
    for (const NextRun next : {NextRun::kExport, NextRun::kSameImport, NextRun::kChoosingThePair}) {
      SCOPED_TRACE("stopped before call " + std::to_string(stop) + ", then run " +
                   std::to_string(static_cast<int>(next)));
      Clear();
      WriteOldPairAndListing();
      ImportStoppedBefore(stop);
      // Until the next run, the record says which pair is where.
      ASSERT_EQ(folder_.Read(kRecord).substr(0, 29), "quillmend pair replacement 1\n");

      std::set<std::string> names = {"strings.wch", "strings.idx", "strings.txt", kStringBackup, kIndexBackup};
      switch (next) {
        case NextRun::kExport: {
          const ConversionOutcome outcome = Export();
          EXPECT_TRUE(outcome.Succeeded());
          EXPECT_EQ(outcome.notice, completed);
          EXPECT_EQ(folder_.Read("exported.txt"), kExampleListing);
          names.insert("exported.txt");
          break;
        }
        case NextRun::kSameImport: {
          // Done again, the import finds its pair in place and spends no backup.
          const ConversionOutcome outcome = Import();
          EXPECT_EQ(outcome, InformationOutcome("The wch and idx files already hold this listing.", "wch Generated"));
          EXPECT_EQ(outcome.notice, completed);
          break;
        }
        case NextRun::kChoosingThePair:
          EXPECT_EQ(MendInterruptedImport(stringPath_, indexPath_), InformationOutcome(completed, "Interrupted Import"));
          break;
      }
      EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
      EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
      EXPECT_EQ(folder_.Read(kStringBackup), kOldStrings);
      EXPECT_EQ(folder_.Read(kIndexBackup), kOldIndex);
      EXPECT_EQ(folder_.Names(), names);
    }
  }
}

TEST_F(InterruptedImport, StoppedBeforeItsRecordTheImportLeftTheOldPairAndNothingToMend) {
  WriteOldPairAndListing();
  ImportStoppedBefore(kBeforeTheRecord);
  EXPECT_EQ(MendInterruptedImport(stringPath_, indexPath_), DeclinedOutcome());
  const ConversionOutcome outcome = Export();
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(outcome.notice, "");
  EXPECT_EQ(folder_.Read("exported.txt"), kOldListing);
  // Only the unfinished temporary files stay, for the next run that writes them to remove.
  EXPECT_FALSE(folder_.Names().contains(kRecord));
}

TEST_F(InterruptedImport, ANewFileThatIsGoneUndoesTheReplacement) {
  WriteOldPairAndListing();
  folder_.Write(kStringBackup, "an earlier backup");
  ImportStoppedBefore(kBeforeNewStringFile);
  // Both old files are in their backups; the new idx, still under its
  // temporary name, is lost.
  const std::string newIndex = NameStartingWith("strings.idx.~");
  ASSERT_NE(newIndex, "");
  std::filesystem::remove(folder_.PathOf(newIndex));

  const ConversionOutcome outcome = Export();
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(outcome.notice, messages::kInterruptedImportUndone);
  EXPECT_EQ(folder_.Read("exported.txt"), kOldListing);
  EXPECT_EQ(folder_.Read("strings.wch"), kOldStrings);
  EXPECT_EQ(folder_.Read("strings.idx"), kOldIndex);
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt", "exported.txt"}));
}

TEST_F(InterruptedImport, ARecordThatCannotBeReadStopsEveryRunAndChangesNothing) {
  WriteOldPairAndListing();
  folder_.Write(kRecord, "not a record");
  const std::string message = messages::InterruptedImportNotMended(folder_.PathOf(kRecord));
  EXPECT_EQ(Export(), ErrorOutcome(message));
  EXPECT_EQ(Import(), ErrorOutcome(message));
  EXPECT_EQ(MendInterruptedImport(stringPath_, indexPath_), ErrorOutcome(message));
  EXPECT_EQ(folder_.Read("strings.wch"), kOldStrings);
  EXPECT_EQ(folder_.Read("strings.idx"), kOldIndex);
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt", kRecord}));
}
#endif

TEST_F(InterruptedImport, AnExportWaitsForAnImportThatIsReplacingThePair) {
  WriteOldPairAndListing();
  std::promise<void> halfway;
  std::promise<void> exportDone;
  auto importer = std::async(std::launch::async, [&] {
    const auto importThread = std::this_thread::get_id();
    int calls = 0;
    // The import stops with its old wch in its backup and no wch in place,
    // until the export is done or a while has passed.
    safe_output::SetFileCallCheck([&](safe_output::FileCall, const std::string&) {
      if (std::this_thread::get_id() == importThread && calls++ == kBeforeOldIndexFile) {
        halfway.set_value();
        exportDone.get_future().wait_for(std::chrono::milliseconds(500));
      }
      return true;
    });
    return Import();
  });
  halfway.get_future().wait();
  const ConversionOutcome exported = Export();
  exportDone.set_value();
  EXPECT_TRUE(importer.get().Succeeded());
  safe_output::SetFileCallCheck({});
  EXPECT_EQ(exported, InformationOutcome("5 records written to text file.\n3 lines written.", "wch Text File Generated"));
  EXPECT_EQ(folder_.Read("exported.txt"), kExampleListing);
}

}  // namespace
}  // namespace quillmend
