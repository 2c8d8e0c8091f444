// Listings that an editor saved as UTF-8: what the import asks, and what each
// answer stores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_text_listing.h"
#include "memory_byte_stream.h"
#include "utf8_to_windows1252.h"

namespace quillmend {
namespace {

using testing::Bytes;
using testing::MemorySink;
using testing::MemorySource;

// Checks what the import asks about a listing with UTF-8 bytes, when it asks, and what each answer
// stores. Import answers through two callbacks in ListingQuestions, which log each question and
// check that neither sink has had a call by then, so declining can leave an existing pair as it
// was. The tests compare the log, the outcome and the string file; the index file is not kept in
// the result. One last test calls ConvertUtf8ToWindows1252 directly, with no listing around the
// bytes.
const std::string kByteOrderMark = "\xEF\xBB\xBF";
// "Café €" in UTF-8 and in Windows-1252.
const std::string kCafeUtf8 = "Caf\xC3\xA9 \xE2\x82\xAC";
const std::string kCafe1252 = "Caf\xE9 \x80";

struct Asked {
  int utf8Questions = 0;
  std::vector<std::size_t> replacementLines;
  // Starts true and can only be cleared, so one early call is remembered. It also stays true when
  // nothing was asked, so it means something only together with the logged questions.
  bool pairUntouchedWhenAsked = true;
};

struct Result {
  ConversionOutcome outcome;
  std::string stringFile;
  Asked asked;
};

Result Import(const std::string& listing, Utf8Answer answer, bool goOnAfterReplacement = true) {
  MemorySource source(listing);
  MemorySink strings, index;
  Result result;
  ListingQuestions questions;
  // The callbacks hold references to locals of this function, which is enough as the import runs
  // before it returns.
  questions.utf8Listing = [&] {
    ++result.asked.utf8Questions;
    // Calls also counts Rewind and Flush, so even touching a file without writing shows.
    result.asked.pairUntouchedWhenAsked &= strings.Calls() == 0 && index.Calls() == 0;
    return answer;
  };
  questions.replacementCharacter = [&](std::size_t line) {
    result.asked.replacementLines.push_back(line);
    result.asked.pairUntouchedWhenAsked &= strings.Calls() == 0 && index.Calls() == 0;
    return goOnAfterReplacement;
  };
  result.outcome = ImportTextListing(source, strings, index, questions);
  result.stringFile = strings.Bytes();
  return result;
}

TEST(ListingEncoding, AUtf8ListingIsConvertedOrStoredAsItIsAsTheAnswerSays) {
  for (const std::string& start : {kByteOrderMark, std::string()}) {
    SCOPED_TRACE(start.empty() ? "without a byte order mark" : "with a byte order mark");
    const std::string listing = start + "0\t" + kCafeUtf8 + "\r\n1\tB\r\n";

    const Result converted = Import(listing, Utf8Answer::ConvertToWindows1252);
    EXPECT_TRUE(converted.outcome.Succeeded()) << converted.outcome.text;
    EXPECT_EQ(converted.stringFile, kCafe1252 + "B");
    EXPECT_EQ(converted.asked.utf8Questions, 1);
    EXPECT_TRUE(converted.asked.pairUntouchedWhenAsked);

    const Result kept = Import(listing, Utf8Answer::KeepBytes);
    EXPECT_TRUE(kept.outcome.Succeeded()) << kept.outcome.text;
    EXPECT_EQ(kept.stringFile, kCafeUtf8 + "B");  // the byte order mark is no text

    const Result cancelled = Import(listing, Utf8Answer::Cancel);
    EXPECT_EQ(cancelled.outcome, DeclinedOutcome());
    EXPECT_EQ(cancelled.stringFile, "");
  }
}

TEST(ListingEncoding, OnlyListingsThatLookLikeUtf8AreAskedAbout) {
  for (const std::string& listing : {std::string("0\tCaf\xE9 \x80\r\n"),  // Windows-1252
                                    std::string("0\tplain\r\n"),
                                    std::string("0\t\xC3\xA9 but \xE9\r\n")}) {  // not all UTF-8
    SCOPED_TRACE(listing);
    const Result result = Import(listing, Utf8Answer::ConvertToWindows1252);
    EXPECT_TRUE(result.outcome.Succeeded());
    EXPECT_EQ(result.asked.utf8Questions, 0);
    // Cuts off "0\t" in front and CR LF behind: the text is stored byte for byte, although the
    // answer on offer was to convert.
    EXPECT_EQ(result.stringFile, listing.substr(2, listing.size() - 4));
  }
}

TEST(ListingEncoding, ConversionStopsAtTheFirstLineItCannotConvert) {
  const struct {
    std::string listing;
    std::string message;
  } cases[] = {
      {"0\tA\r\n1\t\xE4\xB8\xAD\r\n",
       "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for."},
      {kByteOrderMark + "0\tA\r\n\r\n2\t\xE9\r\n", "Line 3 of the Text file is not valid UTF-8, so it cannot be converted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    EXPECT_EQ(Import(c.listing, Utf8Answer::ConvertToWindows1252).outcome, ErrorOutcome(c.message));
  }
}

TEST(ListingEncoding, TheFirstReplacementCharacterIsNamedBeforeAnythingIsWritten) {
  const std::string replacement = "\xEF\xBF\xBD";
  const Result warned = Import("0\tA\r\n1\tB" + replacement + "\r\n2\t" + replacement + "\r\n", Utf8Answer::KeepBytes);
  EXPECT_TRUE(warned.outcome.Succeeded());
  EXPECT_EQ(warned.asked.replacementLines, std::vector<std::size_t>{2});
  EXPECT_TRUE(warned.asked.pairUntouchedWhenAsked);

  const Result byCr = Import("0\tA\r\r1\tB\r2\tC" + replacement + "\r", Utf8Answer::KeepBytes);
  EXPECT_EQ(byCr.asked.replacementLines, std::vector<std::size_t>{4});

  const Result stopped = Import("0\t" + replacement + "\r\n", Utf8Answer::KeepBytes, false);
  EXPECT_EQ(stopped.outcome, DeclinedOutcome());
  EXPECT_EQ(stopped.stringFile, "");
  // The replacement question comes first, so declining it ends the import before the UTF-8
  // question.
  EXPECT_EQ(stopped.asked.utf8Questions, 0);
}

TEST(ListingEncoding, ASequenceAcrossTheReadersChunksIsOneCharacter) {
  // The listing is read 64 KiB at a time: the é starts at byte 65535.
  const std::string text = std::string(65533, 'a') + "\xC3\xA9";
  // C3 is the last byte of the first chunk and A9 the first of the next; judged apart, neither
  // half is valid UTF-8.
  const Result result = Import("0\t" + text + "\r\n", Utf8Answer::ConvertToWindows1252);
  EXPECT_TRUE(result.outcome.Succeeded()) << result.outcome.text;
  EXPECT_EQ(result.asked.utf8Questions, 1);
  EXPECT_EQ(result.stringFile, std::string(65533, 'a') + "\xE9");
}

TEST(ListingEncoding, BytesDroppedBetweenATextsCrAndItsLfDoNotCount) {
  // More than any line can hold, so the survey skips them as the import does.
  const std::string junk = std::string(250000, 'j') + "\xE9";
  // The E9 is not valid UTF-8, so if the dropped bytes counted, the listing would not be asked
  // about and the é would stay two bytes.
  const Result result = Import("0\tA\r" + junk + "\n1\t\xC3\xA9\r\n", Utf8Answer::ConvertToWindows1252);
  EXPECT_TRUE(result.outcome.Succeeded()) << result.outcome.text;
  EXPECT_EQ(result.asked.utf8Questions, 1);
  EXPECT_EQ(result.stringFile, "A\xE9");
}

TEST(Utf8ToWindows1252, MapsEachCharacterThatHasAPlaceAndRefusesTheRest) {
  const struct {
    std::string utf8;
    Utf8Conversion result;
    std::string windows1252;
  } cases[] = {
      {"plain", Utf8Conversion::Converted, "plain"},
      {"\xE2\x82\xAC\xC5\xB8\xE2\x84\xA2", Utf8Conversion::Converted, "\x80\x9F\x99"},  // € Ÿ ™
      {"\xC2\xA0\xC3\xBF", Utf8Conversion::Converted, "\xA0\xFF"},
      {"\xC2\x81", Utf8Conversion::NoPlaceInWindows1252, ""},          // a control with no place
      {"\xF0\x9F\x98\x80", Utf8Conversion::NoPlaceInWindows1252, ""},  // beyond 16 bits
      {"\xC0\x80", Utf8Conversion::NotUtf8, ""},                       // overlong
      {"\xED\xA0\x80", Utf8Conversion::NotUtf8, ""},                   // a surrogate
      {"\xE2\x82", Utf8Conversion::NotUtf8, ""},                       // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string converted;
    EXPECT_EQ(ConvertUtf8ToWindows1252(c.utf8, converted), c.result);
    // What a refusal leaves in converted is not tested; only a finished conversion has an output
    // to compare.
    if (c.result == Utf8Conversion::Converted) {
      EXPECT_EQ(converted, c.windows1252);
    }
  }
}

}  // namespace
}  // namespace quillmend
