// Both conversions on real files: the order of the opens and their messages,
// the closing of the streams, and that the old pair survives every failure.

#include "conversion_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "conversion_streams.h"
#include "example_pair.h"
#include "memory_byte_stream.h"
#include "pair_replacement.h"
#include "scratch_folder.h"

namespace quillmend {
namespace {

using testing::Bytes;
using testing::kExampleIndexFile;
using testing::kExampleListing;
using testing::kExampleStringFile;
using testing::ScratchFolder;

// The pair that stands before an import and must survive its failures.
const std::string kOldStrings = "old strings";
const std::string kOldIndex = Bytes({1, 0, 0, 0, 11, 0});

class ConversionRuns : public ::testing::Test {
 protected:
  ConversionOutcome Export() { return RunStringFileExport({stringPath_, indexPath_, textPath_}); }
  ConversionOutcome Import() { return RunTextListingImport({stringPath_, indexPath_, textPath_}); }

  void WriteOldPair() {
    folder_.Write("strings.wch", kOldStrings);
    folder_.Write("strings.idx", kOldIndex);
  }
  void ExpectOldPairAlone(const std::set<std::string>& otherNames) {
    EXPECT_EQ(folder_.Read("strings.wch"), kOldStrings);
    EXPECT_EQ(folder_.Read("strings.idx"), kOldIndex);
    std::set<std::string> names = otherNames;
    names.insert({"strings.wch", "strings.idx"});
    EXPECT_EQ(folder_.Names(), names);
  }
  void ExpectStreamsClosed() {
    EXPECT_EQ(stringFileStream, nullptr);
    EXPECT_EQ(indexFileStream, nullptr);
    EXPECT_EQ(textFileStream, nullptr);
  }

  ScratchFolder folder_;
  std::string stringPath_ = folder_.PathOf("strings.wch");
  std::string indexPath_ = folder_.PathOf("strings.idx");
  std::string textPath_ = folder_.PathOf("strings.txt");
};

TEST_F(ConversionRuns, ExportWritesTheListing) {
  folder_.Write("strings.wch", kExampleStringFile);
  folder_.Write("strings.idx", kExampleIndexFile);
  folder_.Write("strings.txt", "an older, longer listing that is truncated");
  EXPECT_EQ(Export(), InformationOutcome("5 records written to text file.", "wch Text File Generated"));
  EXPECT_EQ(folder_.Read("strings.txt"), kExampleListing);
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ExportReportsTheFirstFileThatCannotBeOpened) {
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the wch file."));
  folder_.Write("strings.wch", kExampleStringFile);
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the idx file."));
  folder_.Write("strings.idx", kExampleIndexFile);
  textPath_ = folder_.PathOf("no such folder/strings.txt");
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the Text file."));
  ExpectStreamsClosed();
  // The listing is created only after both files of the pair are open.
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx"}));
}

TEST_F(ConversionRuns, ImportReplacesThePair) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  EXPECT_EQ(Import(), InformationOutcome("5 records written to wch file.", "wch Generated"));
  EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
  EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.wch", "strings.idx", "strings.txt"}));
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportCreatesAPairWhereThereWasNone) {
  folder_.Write("strings.txt", kExampleListing);
  EXPECT_TRUE(Import().Succeeded());
  EXPECT_EQ(folder_.Read("strings.wch"), kExampleStringFile);
  EXPECT_EQ(folder_.Read("strings.idx"), kExampleIndexFile);
}

TEST_F(ConversionRuns, ImportWithoutAListingLeavesThePair) {
  WriteOldPair();
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the Text file."));
  ExpectOldPairAlone({});
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportThatCannotCreateTheNewIndexFileLeavesThePair) {
  WriteOldPair();
  folder_.Write("strings.txt", kExampleListing);
  // A folder stands where the new index file would be written.
  const std::filesystem::path blocker = PairReplacement(stringPath_, indexPath_).NewIndexFilePath();
  std::filesystem::create_directory(blocker);
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the idx file."));
  ExpectOldPairAlone({"strings.txt", blocker.filename().string()});
  ExpectStreamsClosed();
}

TEST_F(ConversionRuns, ImportIntoAMissingFolderCannotCreateTheStringFile) {
  folder_.Write("strings.txt", kExampleListing);
  stringPath_ = folder_.PathOf("no such folder/strings.wch");
  EXPECT_EQ(Import(), ErrorOutcome("Error opening the wch file."));
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{"strings.txt"}));
}

TEST_F(ConversionRuns, ImportOfARefusedListingLeavesThePair) {
  for (const std::string listing : {"0\tA\r\nno tab\r\n", "0\tA\r\n70000\tB\r\n"}) {
    SCOPED_TRACE(listing);
    WriteOldPair();
    folder_.Write("strings.txt", listing);
    EXPECT_FALSE(Import().Succeeded());
    ExpectOldPairAlone({"strings.txt"});
    ExpectStreamsClosed();
  }
}

#ifdef __linux__
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

TEST_F(ConversionRuns, StreamLeftOpenIsClosedBeforeTheNextRun) {
  folder_.Write("strings.txt", kExampleListing);
  const std::size_t before = OpenDescriptors();
  stringFileStream = std::fopen(textPath_.c_str(), "rb");
  indexFileStream = std::fopen(textPath_.c_str(), "rb");
  ASSERT_NE(indexFileStream, nullptr);
  EXPECT_EQ(Export(), ErrorOutcome("Error opening the wch file."));
  ExpectStreamsClosed();
  EXPECT_EQ(OpenDescriptors(), before);
}
#endif

}  // namespace
}  // namespace quillmend
