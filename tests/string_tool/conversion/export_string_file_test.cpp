// The export of a string file pair to a text listing, on pairs built byte by
// byte in the tests.

#include "export_string_file.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion_messages.h"
#include "example_pair.h"
#include "memory_byte_stream.h"

namespace quillmend {
namespace {

using testing::Bytes;
using testing::kExampleIndexFile;
using testing::kExampleStringFile;
using testing::MemorySink;
using testing::MemorySource;

// Runs the export on string file pairs held in memory and compares the outcome and the bytes of
// the listing. An index file here is a row of two-byte values, low byte first: the record count, a
// first offset, then one end offset per record. Export() wraps the byte strings in sources and a
// sink and hands back what ExportStringFile made of them, for single tests and the case table
// alike. The tests of failing streams build their own, since the failure must be set before the
// call.
struct ExportResult {
  ConversionOutcome outcome;
  std::string listing;
};

// Returns the listing whatever the outcome, so a case can also pin down the lines written before
// an error: CountBeyondOffsets expects kReadError together with the lines of records 0 and 1.
ExportResult Export(std::string indexFile, std::string stringFile) {
  MemorySource index(std::move(indexFile));
  MemorySource strings(std::move(stringFile));
  MemorySink listing;
  ConversionOutcome outcome = ExportStringFile(index, strings, listing);
  return {outcome, listing.Bytes()};
}

// The summary's first line, and the lines after it when there are any.
ConversionOutcome Summary(unsigned count, const std::string& more = "") {
  // The count is the one in the index file, not the number of lines: the example pair gives 5
  // records and, as only 3 of them get a line, a second summary line saying so.
  return InformationOutcome(std::to_string(count) + " records written to text file." +
                                (more.empty() ? "" : "\n" + more),
                            "wch Text File Generated");
}

// Expected both when a read of the index fails and when the index is too short for its own count,
// such as a count of 1 with no offsets after it.
const ConversionOutcome kReadError = ErrorOutcome("Error reading the wch index file.");

// The summary's line for end offsets that go backwards.
std::string Backwards(const std::string& which, const std::string& offsets) {
  // With the ends 4, 2, 3 over ABCDE, record 0 takes ABCD, record 1 takes nothing, and record 2
  // takes 3 - 2 = 1 byte: the E that comes next in the file, not the C at offset 2.
  return which + " go backwards (" + offsets +
         "): the texts after them were taken from the wch file in order, not from their offsets.";
}

// Goes with a successful export. An index of a single byte is different: it has no whole count, so
// kReadError is expected.
const std::string kStrayByte = "The idx file ends in a stray byte: its length is odd.";

TEST(ExportStringFile, WritesOneLinePerPresentRecord) {
  const ExportResult result = Export(kExampleIndexFile, kExampleStringFile);
  EXPECT_EQ(result.outcome, Summary(5, "3 lines written."));
  EXPECT_EQ(result.listing, "0\tYes\r\n1\tNo\r\n4\tAbort\r\n");
}

// The name becomes part of the test name, so it must be unique in the table and hold only letters,
// digits or underscores.
struct ExportCase {
  const char* name;
  std::string indexFile;
  std::string stringFile;
  std::string listing;
  ConversionOutcome outcome;
};

// Cases print as their names, which keeps the listed test names short.
void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class ExportCases : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportCases, GivesTheListingAndOutcome) {
  const ExportResult result = Export(GetParam().indexFile, GetParam().stringFile);
  EXPECT_EQ(result.outcome, GetParam().outcome);
  EXPECT_EQ(result.listing, GetParam().listing);
}

// In these cases a record that takes no bytes gets no line unless it is the last one, whose number
// then keeps the record count, as in the line of 4 with an empty text. An end of 0 marks an absent
// record and leaves the previous end in force: with the ends 1, 0, 3 over ABC, record 2 takes 3 -
// 1 = 2 bytes, BC. Texts with a zero byte are given their length, as std::string would otherwise
// stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ExportCases,
    ::testing::Values(
        ExportCase{"EmptyIndexFile", "", "", "", kReadError},
        ExportCase{"OneByteIndexFile", Bytes({0x00}), "", "", kReadError},
        ExportCase{"CountZeroAlone", Bytes({0, 0}), "", "", Summary(0)},
        ExportCase{"CountZeroAndFirstOffset", Bytes({0, 0, 0, 0}), "", "", Summary(0)},
        ExportCase{"CountWithoutOffsets", Bytes({1, 0}), "A", "", kReadError},
        ExportCase{"CountBeyondOffsets", Bytes({3, 0, 0, 0, 2, 0, 4, 0}), "AABB",
                   "0\tAA\r\n1\tBB\r\n", kReadError},
        ExportCase{"EqualOffsetsSkipARecord", Bytes({3, 0, 0, 0, 1, 0, 1, 0, 2, 0}), "AB",
                   "0\tA\r\n2\tB\r\n", Summary(3, "2 lines written.")},
        ExportCase{"ZeroOffsetKeepsThePreviousEnd", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 3, 0}), "ABC",
                   "0\tA\r\n2\tBC\r\n",
                   Summary(3, "2 lines written.\n1 absent record will come back empty.")},
        ExportCase{"LowerOffsetMeasuresOnFromItAndIsNamed", Bytes({3, 0, 0, 0, 4, 0, 2, 0, 3, 0}), "ABCDE",
                   "0\tABCD\r\n2\tE\r\n",
                   Summary(3, "2 lines written.\n" + Backwards("The offsets of records 0 and 1", "4, then 2"))},
        ExportCase{"EveryBackwardsOffsetIsCountedAfterAnAbsentRecord",
                   Bytes({5, 0, 0, 0, 4, 0, 0, 0, 2, 0, 3, 0, 1, 0}), "ABCDE",
                   "0\tABCD\r\n3\tE\r\n4\t\r\n",
                   Summary(5, "3 lines written.\n" +
                                  Backwards("The offsets of records 0 and 2", "4, then 2") +
                                  " 1 more offset goes backwards.")},
        ExportCase{"FirstOffsetOnlySetsTheLengthAndIsNamed", Bytes({1, 0, 2, 0, 5, 0}), "ABCDEF",
                   "0\tABC\r\n",
                   Summary(1, "The idx file's first offset is 2, not 0: the first text was taken from "
                              "the start of the wch file.")},
        ExportCase{"FirstEndBelowTheFirstOffset", Bytes({1, 0, 6, 0, 3, 0}), "ABC", "0\t\r\n",
                   Summary(1, "1 empty record will come back absent.\nThe idx file's first offset is 6, not 0: the first text "
                              "was taken from the start of the wch file.\n" +
                                  Backwards("The idx file's first offset and the offset of record 0", "6, then 3"))},
        ExportCase{"StrayByteAfterTheOffsetsIsNamed", Bytes({1, 0, 0, 0, 1, 0, 9}), "A", "0\tA\r\n",
                   Summary(1, kStrayByte)},
        ExportCase{"StrayByteInPlaceOfTheFirstOffset", Bytes({0, 0, 7}), "", "", Summary(0, kStrayByte)},
        ExportCase{"StringFileShorterThanTheOffsets", Bytes({2, 0, 0, 0, 2, 0, 5, 0}), "ABC",
                   "0\tAB\r\n", ErrorOutcome("The wch file ends inside the text of record 1.")},
        ExportCase{"StringFileWithoutTheLastText", Bytes({2, 0, 0, 0, 2, 0, 5, 0}), "AB",
                   "0\tAB\r\n", ErrorOutcome("The wch file ends inside the text of record 1.")},
        ExportCase{"ZeroByteEndsTheText", Bytes({2, 0, 0, 0, 3, 0, 4, 0}), std::string("A\0BC", 4),
                   "0\tA\r\n1\tC\r\n",
                   Summary(2, "1 text holds a zero byte: only the part before it was written.")},
        ExportCase{"LineBreakAfterAZeroByteIsNotWritten", Bytes({1, 0, 0, 0, 3, 0}), std::string("A\0\n", 3),
                   "0\tA\r\n",
                   Summary(1, "1 text holds a zero byte: only the part before it was written.")},
        ExportCase{"TabKeptAsItIs", Bytes({1, 0, 0, 0, 3, 0}), "\tA\t", "0\t\tA\t\r\n", Summary(1)},
        ExportCase{"CrInATextIsRefused", Bytes({2, 0, 0, 0, 1, 0, 3, 0}), "AB\r",
                   "0\tA\r\n",
                   ErrorOutcome("Record 1 of the wch file holds a line break, which a line of the Text file cannot carry.")},
        ExportCase{"LfInATextIsRefused", Bytes({1, 0, 0, 0, 3, 0}), "A\nB", "",
                   ErrorOutcome("Record 0 of the wch file holds a line break, which a line of the Text file cannot carry.")},
        ExportCase{"TrailingValuesAndBytesIgnored", Bytes({1, 0, 0, 0, 1, 0, 9, 0, 9, 0}), "AZZ",
                   "0\tA\r\n", Summary(1)},
        ExportCase{"RecordLongerThan4095BytesWhole", Bytes({1, 0, 0, 0, 0x88, 0x13}),
                   std::string(5000, 'x'), "0\t" + std::string(5000, 'x') + "\r\n", Summary(1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportStringFile, LargestPairNumbersRecordsUpTo65534) {
  std::string index = Bytes({0xFF, 0xFF, 0x00, 0x00});
  // Meets both limits of a two-byte value at once: 65535 records and a last end of 65535. The ends
  // rise by one, so each record takes a single z.
  for (unsigned end = 1; end <= 65535; ++end) index += Bytes({static_cast<unsigned char>(end), static_cast<unsigned char>(end >> 8)});
  const ExportResult result = Export(index, std::string(65535, 'z'));
  EXPECT_EQ(result.outcome, Summary(65535));
  // 316565 digits for the numbers 0 to 65534, and TAB, text, CR and LF on each line.
  EXPECT_EQ(result.listing.size(), 316565u + 4u * 65535u);
  // The CR LF in front shows that 65534 is the whole number of the last line, not the tail of a
  // longer one.
  EXPECT_TRUE(result.listing.ends_with("\r\n65534\tz\r\n"));
}

// A read error is an error of the file it happened in, never taken as the
// end of that file.
TEST(ExportStringFile, FailedReadIsAnErrorOfItsFile) {
  MemorySource index(kExampleIndexFile), strings(kExampleStringFile);
  strings.FailAfter(4);
  MemorySink listing;
  EXPECT_EQ(ExportStringFile(index, strings, listing), ErrorOutcome("Error reading the wch file."));

  MemorySource shortIndex(kExampleIndexFile), allStrings(kExampleStringFile);
  shortIndex.FailAfter(3);
  EXPECT_EQ(ExportStringFile(shortIndex, allStrings, listing), kReadError);
}

TEST(ExportStringFile, FailedListingWriteIsAnErrorAtEveryWrite) {
  MemorySink counting;
  {
    MemorySource index(kExampleIndexFile), strings(kExampleStringFile);
    // This run has to succeed, or its count of calls would stop short and the loop below would
    // leave later writes untried.
    ASSERT_TRUE(ExportStringFile(index, strings, counting).Succeeded());
  }
  for (std::size_t call = 0; call < counting.Calls(); ++call) {
    SCOPED_TRACE("failing call " + std::to_string(call));
    MemorySource index(kExampleIndexFile), strings(kExampleStringFile);
    MemorySink listing;
    listing.FailFromCall(call);
    EXPECT_EQ(ExportStringFile(index, strings, listing), ErrorOutcome("Error writing the Text file."));
  }
}

}  // namespace
}  // namespace quillmend
