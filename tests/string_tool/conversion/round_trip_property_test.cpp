// Round trips over generated listings and pairs. Each run draws new cases
// from a seed that it prints, so a failure can be replayed with
// QUILLMEND_ROUND_TRIP_SEED.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "export_string_file.h"
#include "import_text_listing.h"
#include "memory_byte_stream.h"

namespace quillmend {
namespace {

using testing::MemorySink;
using testing::MemorySource;

// Carries generated listings and pairs through the import and the export and compares what comes
// back. The RoundTrip fixture seeds one generator that all its helpers draw from, so the order of
// the draws is part of what a seed replays. RecordsOf decodes a pair without the code under test,
// which lets a test set the records that changed kind against the counts in the export's summary,
// read by CountIn. The last test uses fixed pairs instead, with the listing and index file
// expected for each.
struct Pair {
  std::string stringFile;
  std::string indexFile;
};

// EXPECT and not ASSERT, since ASSERT needs a function that returns void; after a failure the pair
// is whatever the sinks got.
Pair ImportOrFail(const std::string& listing) {
  MemorySource source(listing);
  MemorySink strings, index;
  const ConversionOutcome outcome = ImportTextListing(source, strings, index);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.text;
  return {strings.Bytes(), index.Bytes()};
}

std::string ExportOrFail(const Pair& pair) {
  // The export takes the index file before the string file, the import the other way round.
  MemorySource index(pair.indexFile), strings(pair.stringFile);
  MemorySink listing;
  const ConversionOutcome outcome = ExportStringFile(index, strings, listing);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.text;
  return listing.Bytes();
}

std::uint32_t Seed() {
  if (const char* fixed = std::getenv("QUILLMEND_ROUND_TRIP_SEED")) {
    return static_cast<std::uint32_t>(std::strtoul(fixed, nullptr, 10));
  }
  return std::random_device{}();
}

class RoundTrip : public ::testing::Test {
 protected:
  // Runs before each test, so every test prints its own seed; with the variable set, all of them
  // start from the same one.
  void SetUp() override {
    const std::uint32_t seed = Seed();
    RecordProperty("seed", std::to_string(seed));
    std::printf("round trip seed %u\n", seed);
    random_.seed(seed);
  }

  // Both ends are included. The standard leaves the distribution's algorithm to the library, so a
  // seed replays the same cases only with the same standard library.
  std::uint32_t Uniform(std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random_);
  }

  // A non-empty text of any bytes but CR, LF and zero, TABs and high bytes included.
  std::string Text(std::uint32_t maxLength) {
    std::string text(Uniform(1, maxLength), ' ');
    for (char& byte : text) {
      // CR and LF would end the line and a zero byte the text; zero is out already because the
      // range starts at 1.
      do byte = static_cast<char>(Uniform(1, 255));
      while (byte == '\r' || byte == '\n');
    }
    return text;
  }

  // A line end that the reader must take as the end of the line. Bytes
  // dropped after a text's CR start with a letter: a number and a TAB there
  // would look like records hidden by mixed line ends, which stop the import.
  std::string LineEnd(bool last) {
    switch (Uniform(0, 4)) {
      case 0: return "\n";
      case 1: return "\rj" + Text(2) + "\n";
      case 2: return last ? "" : "\r\n";
      default: return "\r\n";
    }
  }

  std::mt19937 random_;
};

TEST_F(RoundTrip, ListingWithAscendingNumbersComesBackByteForByte) {
  for (int round = 0; round < 300; ++round) {
    std::string listing;
    std::uint32_t number = Uniform(0, 5);
    // 65534 is the highest number a listing may have, and steps of up to 2000 over 60 lines could
    // pass it.
    for (std::uint32_t line = Uniform(0, 60); line > 0 && number < 65535; --line) {
      listing += std::to_string(number) + "\t" + Text(40) + "\r\n";
      number += Uniform(1, round % 2 ? 3 : 2000);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    // Holds only because each line ends in CR LF and has a text: an empty text can give the same
    // pair as a skipped record, and its line would then not come back.
    EXPECT_EQ(ExportOrFail(ImportOrFail(listing)), listing);
  }
}

TEST_F(RoundTrip, PairThatTheImportWroteComesBackByteForByte) {
  for (int round = 0; round < 300; ++round) {
    // Ascending numbers with gaps of any size, line ends of every kind and
    // empty lines between the records.
    std::string listing;
    const std::uint32_t lines = Uniform(0, 60);
    std::uint32_t number = Uniform(0, 3);
    for (std::uint32_t line = 0; line < lines; ++line) {
      if (Uniform(0, 9) == 0) listing += "\r\n";
      listing += std::to_string(number) + "\t" + Text(40) + LineEnd(line + 1 == lines);
      number += Uniform(1, round % 2 ? 3 : 40);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    const Pair written = ImportOrFail(listing);
    // The pairs are compared, not the listings, as the export writes CR LF everywhere and no empty
    // lines.
    const Pair again = ImportOrFail(ExportOrFail(written));
    EXPECT_EQ(again.stringFile, written.stringFile);
    EXPECT_EQ(again.indexFile, written.indexFile);
  }
}

// The kind of each record of a pair as the export reads it: its text, "" for
// an empty record, or nothing for an absent one.
std::vector<std::optional<std::string>> RecordsOf(const Pair& pair) {
  const auto value = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(pair.indexFile[2 * at]) |
                                 static_cast<unsigned char>(pair.indexFile[2 * at + 1]) << 8);
  };
  std::vector<std::optional<std::string>> records;
  unsigned previousEnd = value(1);
  for (unsigned record = 0; record < value(0); ++record) {
    // Value 0 is the count and value 1 the start, so record n ends at value n + 2. The ends 3, 5,
    // 0, 5, 10 read as Yes, No, absent, empty, Abort.
    const unsigned end = value(record + 2);
    if (end > previousEnd) {
      records.push_back(pair.stringFile.substr(previousEnd, end - previousEnd));
    } else if (end != 0) {
      records.push_back(std::string());
    } else {
      records.push_back(std::nullopt);
    }
    // An absent record does not move the start of the next text, which stays at the last end that
    // is not 0.
    if (end != 0) previousEnd = end;
  }
  return records;
}

// The number that the summary gives before `what`, or 0.
unsigned CountIn(const std::string& summary, const std::string& what) {
  const std::size_t at = summary.find(what);
  if (at == std::string::npos) return 0;
  // With no line break before the match, rfind gives npos, and npos + 1 wraps to 0, the start of
  // the summary. The stoul below stops at the first non-digit, so "1 absent record" gives 1.
  const std::size_t lineStart = summary.rfind('\n', at) + 1;
  return static_cast<unsigned>(std::stoul(summary.substr(lineStart)));
}

TEST_F(RoundTrip, PairWithTextlessRecordsComesBackAsTheSummarySays) {
  for (int round = 0; round < 500; ++round) {
    Pair pair{"", std::string(4, '\0')};
    unsigned previousEnd = 0;
    const std::uint32_t records = Uniform(0, 30);
    for (std::uint32_t record = 0; record < records; ++record) {
      unsigned end = 0;  // absent
      const std::uint32_t kind = Uniform(0, 2);
      // An empty record repeats the previous end, and while that is 0 it would read as absent, so
      // a text is drawn instead.
      if (kind == 0 || (kind == 1 && previousEnd == 0)) {
        const std::string text = Text(3);
        pair.stringFile += text;
        end = previousEnd + static_cast<unsigned>(text.size());
      } else if (kind == 1) {
        end = previousEnd;  // empty
      }
      if (end != 0) previousEnd = end;
      pair.indexFile += std::string{static_cast<char>(end & 0xFF), static_cast<char>(end >> 8)};
    }
    // One byte is enough for at most 30 records; the high byte stays 0.
    pair.indexFile[0] = static_cast<char>(records);
    SCOPED_TRACE("round " + std::to_string(round));

    MemorySource index(pair.indexFile), strings(pair.stringFile);
    MemorySink listing;
    const ConversionOutcome outcome = ExportStringFile(index, strings, listing);
    ASSERT_TRUE(outcome.Succeeded()) << outcome.text;
    const auto before = RecordsOf(pair);
    const auto after = RecordsOf(ImportOrFail(listing.Bytes()));
    ASSERT_EQ(after.size(), before.size());
    unsigned absentToEmpty = 0, emptyToAbsent = 0;
    for (std::size_t record = 0; record < before.size(); ++record) {
      if (before[record] && !before[record]->empty()) {
        EXPECT_EQ(after[record], before[record]) << "record " << record;
      } else if (!before[record] && after[record]) {
        ++absentToEmpty;
      } else if (before[record] && !after[record]) {
        ++emptyToAbsent;
      }
    }
    EXPECT_EQ(absentToEmpty, CountIn(outcome.text, "absent record"));
    EXPECT_EQ(emptyToAbsent, CountIn(outcome.text, "empty record"));
  }
}

// Pairs with records that the listing has no line for: the export writes
// what it must so that the import gives back the pair, and says what it
// cannot give back.
TEST(RoundTripOfTextlessRecords, PairComesBackAsNearAsTheListingAllows) {
  using testing::Bytes;
  struct Case {
    const char* what;
    std::string indexFile;
    std::string stringFile;
    std::string listing;
    std::string summaryAfterFirstLine;
    std::string indexFileBack;  // when it differs from indexFile
  };
  const Case cases[] = {
      {"worked example", Bytes({5, 0, 0, 0, 3, 0, 5, 0, 0, 0, 5, 0, 10, 0}), "YesNoAbort",
       "0\tYes\r\n1\tNo\r\n4\tAbort\r\n", "3 lines written.", ""},
      {"two empty records at the end", Bytes({4, 0, 0, 0, 1, 0, 2, 0, 2, 0, 2, 0}), "AB",
       "0\tA\r\n1\tB\r\n3\t\r\n", "3 lines written.", ""},
      {"absent records alone", Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "", "2\t\r\n", "1 line written.", ""},
      {"absent record at the end", Bytes({2, 0, 0, 0, 1, 0, 0, 0}), "A", "0\tA\r\n1\t\r\n",
       "1 absent record will come back empty.", Bytes({2, 0, 0, 0, 1, 0, 1, 0})},
      {"lone absent record between texts", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0}), "AB",
       "0\tA\r\n2\tB\r\n", "2 lines written.\n1 absent record will come back empty.",
       Bytes({3, 0, 0, 0, 1, 0, 1, 0, 2, 0})},
      {"two empty records between texts", Bytes({4, 0, 0, 0, 1, 0, 1, 0, 1, 0, 2, 0}), "AB",
       "0\tA\r\n1\t\r\n3\tB\r\n", "3 lines written.", ""},
      {"absent, empty, absent, empty between texts",
       Bytes({6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0}), "AB",
       "0\tA\r\n2\t\r\n5\tB\r\n", "3 lines written.\n1 absent record will come back empty.",
       Bytes({6, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 2, 0})},
      {"empty, absent, absent, empty at the end", Bytes({5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0}), "A",
       "0\tA\r\n1\t\r\n4\t\r\n", "3 lines written.\n1 absent record will come back empty.",
       Bytes({5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource index(c.indexFile), strings(c.stringFile);
    MemorySink listing;
    const ConversionOutcome outcome = ExportStringFile(index, strings, listing);
    // Puts the first line of the actual text in front of the expected rest, so the wording of that
    // line is not tested; a summary of a single line fails.
    EXPECT_EQ(outcome.text, outcome.text.substr(0, outcome.text.find('\n')) + "\n" + c.summaryAfterFirstLine);
    EXPECT_EQ(listing.Bytes(), c.listing);
    const Pair back = ImportOrFail(listing.Bytes());
    EXPECT_EQ(back.indexFile, c.indexFileBack.empty() ? c.indexFile : c.indexFileBack);
    EXPECT_EQ(back.stringFile, c.stringFile);
  }
}

}  // namespace
}  // namespace quillmend
