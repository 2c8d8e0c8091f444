// The import of a text listing into a string file pair, on listings built in
// the tests.

#include "import_text_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "example_pair.h"
#include "listing_line_reader.h"
#include "memory_byte_stream.h"

namespace quillmend {
namespace {

using testing::Bytes;
using testing::kExampleListing;
using testing::MemorySink;
using testing::MemorySource;

// Runs the import on listings held in memory and compares the outcome, the string file and the
// index file with what each listing should give. Import() carries most of the tests: it feeds one
// listing to ImportTextListing and collects both files from their sinks. One table holds listings
// that are accepted, with their summaries, and another those that are refused, with the message
// naming the line. Generated listings probe line lengths and size limits, an endless source checks
// how soon the import gives up, and the last tests make single reads and writes fail.
std::string MixedLineEnds(std::size_t line) {
  return "Line " + std::to_string(line) +
         " of the Text file goes on after the CR that ends its text with what looks like further "
         "records: the listing mixes CR line ends with LF ones.";
}

struct ImportResult {
  ConversionOutcome outcome;
  std::string stringFile;
  std::string indexFile;
};

ImportResult Import(std::string listing) {
  MemorySource source(std::move(listing));
  MemorySink strings, index;
  // The string file's sink comes before the index file's, while ExportStringFile takes the index
  // first. Both sinks have the same type, so swapping them would still compile.
  ConversionOutcome outcome = ImportTextListing(source, strings, index);
  return {outcome, strings.Bytes(), index.Bytes()};
}

// The summary's first line, and the lines after it when there are any.
ConversionOutcome Summary(unsigned count, const std::string& more = "") {
  // The count is the highest record number plus one, not the number of lines: the single line of
  // record 65534 gives 65535 records.
  return InformationOutcome(std::to_string(count) + " records written to wch file." +
                                (more.empty() ? "" : "\n" + more),
                            "wch Generated");
}

// Part of the summary of a successful import. Only the first such line is named; a case with more
// of them adds the sentence that counts the rest.
std::string Dropped(std::size_t line) {
  return "Line " + std::to_string(line) +
         " of the Text file has bytes after the CR that ends its text: they were dropped.";
}

TEST(ImportTextListing, BuildsThePairWithFillersForSkippedRecords) {
  const ImportResult result = Import(kExampleListing);
  EXPECT_EQ(result.outcome, Summary(5));
  EXPECT_EQ(result.stringFile, "YesNoAbort");
  // The numbers jump from 1 to 4, so records 2 and 3 need fillers: record 2 gets 0, which marks it
  // absent, and record 3 repeats the previous end, 5, which makes it empty. Record 4 then ends at
  // 5 + 5 = 10, or 0x0A.
  EXPECT_EQ(result.indexFile, Bytes({0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x00, 0x00, 0x00,
                                     0x05, 0x00, 0x0A, 0x00}));
}

struct ImportCase {
  const char* name;
  std::string listing;
  std::string stringFile;
  std::string indexFile;
  unsigned count;
  // Stays empty for a listing that is converted without remarks, so that most cases can leave it
  // out.
  std::string summaryMore = "";
};

// Cases print as their names, which keeps the listed test names short.
void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

class ImportCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportCases, GivesThePair) {
  const ImportResult result = Import(GetParam().listing);
  EXPECT_EQ(result.outcome, Summary(GetParam().count, GetParam().summaryMore));
  EXPECT_EQ(result.stringFile, GetParam().stringFile);
  EXPECT_EQ(result.indexFile, GetParam().indexFile);
}

// The pair of the records 0 A and 1 B.
const std::string kIndexOfAB = Bytes({2, 0, 0, 0, 1, 0, 2, 0});

// The number is read past leading white space, but the text starts after the line's first TAB,
// even one before the number: TAB, 1, TAB, A gives record 1 the three bytes 1, TAB, A. A CR ends a
// line only if the listing has no LF; otherwise it ends the text, and what follows up to the LF is
// dropped, with a remark unless it is only more CRs. In the index of HighestRecordNumber, the
// 65535 zero values are the first offset and the fillers of records 0 to 65533.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ImportCases,
    ::testing::Values(
        ImportCase{"EmptyListing", "", "", Bytes({0, 0, 0, 0}), 0},
        ImportCase{"NumbersInOrder", "0\tA\r\n1\tBC\r\n2\tD\r\n", "ABCD",
                   Bytes({3, 0, 0, 0, 1, 0, 3, 0, 4, 0}), 3},
        ImportCase{"FirstNumberTwo", "2\tHi\r\n", "Hi", Bytes({3, 0, 0, 0, 0, 0, 0, 0, 2, 0}), 3},
        ImportCase{"EmptyText", "0\tA\r\n1\t\r\n2\tB\r\n", "AB",
                   Bytes({3, 0, 0, 0, 1, 0, 1, 0, 2, 0}), 3},
        ImportCase{"TabInTheLeadingWhiteSpace", "\t1\tA\r\n", "1\tA", Bytes({2, 0, 0, 0, 0, 0, 3, 0}), 2},
        ImportCase{"LaterTabsBelongToTheText", "0\tA\tB\r\n", "A\tB", Bytes({1, 0, 0, 0, 3, 0}), 1},
        ImportCase{"BytesBetweenCrAndLfDroppedAndNamed", "0\tA\rjunk\n1\tB\r\n", "AB", kIndexOfAB, 2,
                   Dropped(1)},
        ImportCase{"EveryLineWithDroppedBytesCounted", "0\tA\rx\n1\tB\r y\r\n2\tC\r\rz\n", "ABC",
                   Bytes({3, 0, 0, 0, 1, 0, 2, 0, 3, 0}), 3, Dropped(1) + " 2 more lines have such bytes."},
        ImportCase{"DoubledCrsDropSilently", "0\tA\r\r\n1\tB\r\r\r\n", "AB", kIndexOfAB, 2},
        ImportCase{"NumberWithoutTabAfterTheCrIsNoRecord", "0\tA\r1 B\r\n1\tB\r\n", "AB", kIndexOfAB, 2,
                   Dropped(1)},
        ImportCase{"WhiteSpaceAndPlusSign", " \v +1\tA\r\n", "A", Bytes({2, 0, 0, 0, 0, 0, 1, 0}), 2},
        ImportCase{"NumberEndsAtFirstNonDigit", "0x\tA\r\n1 one\tB\r\n", "AB", kIndexOfAB, 2},
        ImportCase{"MinusZeroIsZero", "-0\tA\r\n1\tB\r\n", "AB", kIndexOfAB, 2},
        ImportCase{"LinesEndingInLfAlone", "0\tA\n1\tB\n", "AB", kIndexOfAB, 2},
        ImportCase{"LastLineWithoutLineEnd", "0\tA\r\n1\tB", "AB", kIndexOfAB, 2},
        ImportCase{"LastLineEndingInCrAlone", "0\tA\r\n1\tB\r", "AB", kIndexOfAB, 2},
        ImportCase{"CrLineEndsWithoutAnyLf", "0\tA\r1\tB\r", "AB", kIndexOfAB, 2},
        ImportCase{"CrLineEndsWithEmptyLinesAndNoLastEnd", "\r0\tA\r\r1\tB", "AB", kIndexOfAB, 2},
        ImportCase{"EmptyLinesSkipped", "\r\n0\tA\r\n\n\r\n1\tB\r\n\r\n", "AB", kIndexOfAB, 2},
        ImportCase{"ZeroByteEndsTheText", std::string("0\tA\0Z\r\n1\tB\r\n", 12), "AB", kIndexOfAB, 2},
        ImportCase{"HighestRecordNumber", "65534\tA\r\n", "A",
                   Bytes({0xFF, 0xFF}) + std::string(2 * 65535, '\0') + Bytes({1, 0}), 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportTextListing, ReadsLinesOfAnyLengthWhole) {
  // The first line outgrows the reader's 64 KiB chunk, and the second text
  // begins in one chunk and ends in the next.
  const std::string longText(65000, 'L');
  // The second text starts at byte 40007 and runs to byte 105007, across the 65536 mark. Its end
  // offset is 1 + 65000 = 65001, or 0xFDE9, stored low byte first.
  const ImportResult result =
      Import("0\tS\r" + std::string(40000, 'j') + "\n1\t" + longText + "\r\n");
  EXPECT_EQ(result.outcome, Summary(2, Dropped(1)));
  EXPECT_EQ(result.stringFile, "S" + longText);
  EXPECT_EQ(result.indexFile, Bytes({2, 0, 0, 0, 1, 0, 0xE9, 0xFD}));
}

TEST(ImportTextListing, DropsAnyAmountOfBytesBetweenTheTextsCrAndTheLf) {
  // The dropped bytes alone are more than the 65535 a string file can hold, so this passes only if
  // they don't count towards that limit.
  const ImportResult result = Import("0\tS\r" + std::string(200000, 'j') + "\n1\tT\r\n");
  EXPECT_EQ(result.outcome, Summary(2, Dropped(1)));
  EXPECT_EQ(result.stringFile, "ST");
}

// Records behind a CR in a line far longer than the reader holds are still
// seen: a listing saved with CR line ends whose last line ends in CR LF.
TEST(ImportTextListing, SeesRecordsBehindACrOfALineLongerThanItHolds) {
  std::string listing;
  for (unsigned record = 0; record < 8000; ++record) listing += std::to_string(record) + "\tsome text\r";
  listing += "\n";
  // The listing has 118891 bytes. Should the reader's limit ever grow past that, the test stops
  // here instead of passing without trying a line that is too long to hold.
  ASSERT_GT(listing.size(), ListingLineReader::kMaxHeldBytes);
  EXPECT_EQ(Import(listing).outcome, ErrorOutcome(MixedLineEnds(1)));
}

// A listing that never ends its line: the import must refuse the line once
// it passes what a record can hold, having read little more than that.
class EndlessLineSource final : public ByteSource {
 public:
  explicit EndlessLineSource(std::string start) : start_(std::move(start)) {}
  // Fills the whole span each time, so the reader never meets a short read that it could take for
  // the end of the listing.
  std::size_t Read(std::span<char> into) override {
    for (char& byte : into) {
      // The filler is neither a line end nor a TAB, so the line begun by the start text goes on
      // for good.
      byte = handedOut_ < start_.size() ? start_[handedOut_] : 'x';
      ++handedOut_;
    }
    return into.size();
  }
  bool HasFailed() const override { return false; }
  // Begins again with the start text, so a second pass sees the same bytes, and keeps the earlier
  // count so that both passes add up in HandedOutInAll().
  bool Rewind() override {
    handedOutBefore_ += handedOut_;
    handedOut_ = 0;
    return true;
  }
  std::size_t HandedOutInAll() const { return handedOutBefore_ + handedOut_; }

 private:
  std::string start_;
  std::size_t handedOut_ = 0;
  std::size_t handedOutBefore_ = 0;
};

TEST(ImportTextListing, RefusesALineThatCannotFitAsSoonAsItPassesTheLimit) {
  // The message depends on how far the line got: after a number and TAB it is the text that grows
  // too large, without them the line as a whole. The third case shows that an empty line is
  // skipped but still counted.
  const struct {
    const char* start;
    const char* message;
  } cases[] = {
      {"0\tA\r\n1\t", "Line 2 of the Text file takes the wch file past 65535 bytes."},
      {"", "Line 1 of the Text file is longer than any record of the wch file can be."},
      {"0\tA\r\n\r\n", "Line 3 of the Text file is longer than any record of the wch file can be."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EndlessLineSource listing(c.start);
    MemorySink strings, index;
    EXPECT_EQ(ImportTextListing(listing, strings, index), ErrorOutcome(c.message));
    // The bound is 1048576 bytes over all passes. Without it, an import that read far too much
    // before refusing would go unnoticed.
    EXPECT_LT(listing.HandedOutInAll(), 1u << 20);
  }
}

TEST(ImportTextListing, AcceptsTextsOf65535BytesInAll) {
  // 3 + 65532 = 65535 bytes, the highest end offset two bytes can hold. TextsBeyond65535Bytes has
  // one byte more and is refused.
  const ImportResult result = Import("0\tabc\r\n1\t" + std::string(65532, 'x') + "\r\n");
  EXPECT_EQ(result.outcome, Summary(2));
  EXPECT_EQ(result.indexFile, Bytes({2, 0, 0, 0, 3, 0, 0xFF, 0xFF}));
}

struct RefusedCase {
  const char* name;
  std::string listing;
  std::string message;
};

// Cases print as their names, which keeps the listed test names short.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedListings : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedListings, StopWithAMessageNamingTheLine) {
  // Only the outcome is compared; what the two sinks hold after a refusal is left open.
  EXPECT_EQ(Import(GetParam().listing).outcome, ErrorOutcome(GetParam().message));
}

// Record 65535 would need a count of 65536, one more than two bytes hold. The far larger number
// must give the same message and not wrap round to a small one. In SortedAsText, 1, 10 and 100
// pass and only the 2 after them breaks the order. A CR followed by a number and a TAB, with or
// without white space before it, is taken as a sign of mixed line ends and refused, where other
// bytes would just be dropped.
INSTANTIATE_TEST_SUITE_P(
    BadLines, RefusedListings,
    ::testing::Values(
        RefusedCase{"NoTab", "0\tA\r\n\r\nno tab\r\n",
                    "Line 3 of the Text file has no TAB after its record number."},
        RefusedCase{"NoNumber", "X\tA\r\n", "Line 1 of the Text file does not start with a record number."},
        RefusedCase{"OnlyATabBeforeTheText", "0\tA\r\n\tB\r\n",
                    "Line 2 of the Text file does not start with a record number."},
        RefusedCase{"SignWithoutDigits", "+\tA\r\n",
                    "Line 1 of the Text file does not start with a record number."},
        RefusedCase{"NegativeNumber", "0\tA\n-1\tB\n", "Line 2 of the Text file has a negative record number."},
        RefusedCase{"NumberAbove65534", "65535\tA\r\n",
                    "Line 1 of the Text file needs more than 65535 records in the wch file."},
        RefusedCase{"NumberFarAboveAnyCount", "0\tA\r\n99999999999999\tB\r\n",
                    "Line 2 of the Text file needs more than 65535 records in the wch file."},
        RefusedCase{"RepeatedNumber", "0\tA\r\n1\tB\r\n1\tC\r\n",
                    "Line 3 of the Text file has the record number 1 after the record number 1: "
                    "the numbers must ascend."},
        RefusedCase{"SortedAsText", "1\tA\r\n10\tB\r\n100\tC\r\n2\tD\r\n",
                    "Line 4 of the Text file has the record number 2 after the record number 100: "
                    "the numbers must ascend."},
        RefusedCase{"LowerNumberAtTheLastRecord", "65533\tA\r\n0\tB\r\n",
                    "Line 2 of the Text file has the record number 0 after the record number 65533: "
                    "the numbers must ascend."},
        RefusedCase{"LinesCountedByTheirCrs", "0\tA\r\r-1\tB\r",
                    "Line 3 of the Text file has a negative record number."},
        RefusedCase{"CrLineEndsMixedWithLfOnes", "0\ta\r1\tb\r2\tc\r\n", MixedLineEnds(1)},
        RefusedCase{"RecordsBehindALaterCr", "0\ta\r\n1\tb\rjunk\r 2\tc\r\n", MixedLineEnds(2)},
        RefusedCase{"TextsBeyond65535Bytes", "0\tabcd\r\n1\t" + std::string(65532, 'x') + "\r\n",
                    "Line 2 of the Text file takes the wch file past 65535 bytes."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every write to either file is checked: each failing write or flush gives
// the message of its file, never the summary.
TEST(ImportTextListing, FailedWriteIsAnErrorAtEveryWrite) {
  MemorySink countingStrings, countingIndex;
  {
    MemorySource listing(kExampleListing);
    ASSERT_TRUE(ImportTextListing(listing, countingStrings, countingIndex).Succeeded());
  }
  for (const bool failIndex : {true, false}) {
    // The two files may take different numbers of calls, so each has its own count from the full
    // run above.
    const std::size_t calls = failIndex ? countingIndex.Calls() : countingStrings.Calls();
    for (std::size_t call = 0; call < calls; ++call) {
      SCOPED_TRACE((failIndex ? "index file call " : "string file call ") + std::to_string(call));
      MemorySource listing(kExampleListing);
      MemorySink strings, index;
      (failIndex ? index : strings).FailFromCall(call);
      EXPECT_EQ(ImportTextListing(listing, strings, index),
                ErrorOutcome(failIndex ? "Error writing the wch index file." : "Error writing the wch file."));
    }
  }
}

TEST(ImportTextListing, FailedListingReadIsAnError) {
  MemorySource listing(kExampleListing);
  // The read breaks off inside the listing, after lines that are valid by themselves. Taking the
  // failure for the end of the file would turn a cut listing into a pair with records missing.
  listing.FailAfter(9);
  MemorySink strings, index;
  EXPECT_EQ(ImportTextListing(listing, strings, index), ErrorOutcome("Error reading the Text file."));
}

}  // namespace
}  // namespace quillmend
