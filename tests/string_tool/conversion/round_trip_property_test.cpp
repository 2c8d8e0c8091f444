// Round trips over generated listings and pairs. Each run draws new cases
// from a seed that it prints, so a failure can be replayed with
// QUILLMEND_ROUND_TRIP_SEED.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "export_string_file.h"
#include "import_text_listing.h"
#include "memory_byte_stream.h"

namespace quillmend {
namespace {

using testing::MemorySink;
using testing::MemorySource;

struct Pair {
  std::string stringFile;
  std::string indexFile;
};

Pair ImportOrFail(const std::string& listing) {
  MemorySource source(listing);
  MemorySink strings, index;
  const ConversionOutcome outcome = ImportTextListing(source, strings, index);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.text;
  return {strings.Bytes(), index.Bytes()};
}

std::string ExportOrFail(const Pair& pair) {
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
  void SetUp() override {
    const std::uint32_t seed = Seed();
    RecordProperty("seed", std::to_string(seed));
    std::printf("round trip seed %u\n", seed);
    random_.seed(seed);
  }

  std::uint32_t Uniform(std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random_);
  }

  // A non-empty text of any bytes but CR, LF and zero, TABs and high bytes included.
  std::string Text(std::uint32_t maxLength) {
    std::string text(Uniform(1, maxLength), ' ');
    for (char& byte : text) {
      do byte = static_cast<char>(Uniform(1, 255));
      while (byte == '\r' || byte == '\n');
    }
    return text;
  }

  // A line end that the reader must take as the end of the line.
  std::string LineEnd(bool last) {
    switch (Uniform(0, 4)) {
      case 0: return "\n";
      case 1: return "\r" + Text(3) + "\n";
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
    for (std::uint32_t line = Uniform(0, 60); line > 0 && number < 65535; --line) {
      listing += std::to_string(number) + "\t" + Text(40) + "\r\n";
      number += Uniform(1, round % 2 ? 3 : 2000);
    }
    SCOPED_TRACE("round " + std::to_string(round));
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
    const Pair again = ImportOrFail(ExportOrFail(written));
    EXPECT_EQ(again.stringFile, written.stringFile);
    EXPECT_EQ(again.indexFile, written.indexFile);
  }
}

}  // namespace
}  // namespace quillmend
