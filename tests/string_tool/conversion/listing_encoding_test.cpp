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

// U+FEFF in UTF-8. It goes before the first line's number, so a listing that starts with it still
// has to give the same records as one without it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";
// "Café €" in UTF-8 and in Windows-1252.
const std::string kCafeUtf8 = "Caf\xC3\xA9 \xE2\x82\xAC";
// Six bytes for what takes nine in UTF-8: é shrinks from C3 A9 to E9, and € from E2 82 AC to 80.
// Tests append "B" with + because B is a hex digit, and "\x80B" in one literal would be read as a
// single escape.
const std::string kCafe1252 = "Caf\xE9 \x80";

// A log of the callbacks the import made. The two vectors grow together, one entry per replacement
// question, so equal positions belong to the same call.
struct Asked {
  int utf8Questions = 0;
  int utf16Questions = 0;
  int toldEightBit = 0;
  std::vector<std::size_t> replacementLines;
  std::vector<ListingCharacters> replacementCharacters;
  // Starts true and is only ever and-ed, so one question asked too late keeps it false. It also
  // stays true when nothing was asked, so it says something only beside a count or a recorded
  // line.
  bool pairUntouchedWhenAsked = true;
};

struct Result {
  ConversionOutcome outcome;
  std::string stringFile;
  Asked asked;
};

// Runs one import in memory and gives the same answer to the UTF-8 and the UTF-16 question. The
// lambdas hold references to this call's locals, so they are usable only until it returns.
Result Import(const std::string& listing, Utf8Answer answer, bool goOnAfterReplacement = true) {
  MemorySource source(listing);
  MemorySink strings, index;
  Result result;
  ListingQuestions questions;
  questions.utf8Listing = [&] {
    ++result.asked.utf8Questions;
    // Calls() counts Write, Rewind and Flush, failed ones too, so zero means the sink has not been
    // used at all, which is stricter than finding it empty.
    result.asked.pairUntouchedWhenAsked &= strings.Calls() == 0 && index.Calls() == 0;
    return answer;
  };
  questions.utf16Listing = [&] {
    ++result.asked.utf16Questions;
    result.asked.pairUntouchedWhenAsked &= strings.Calls() == 0 && index.Calls() == 0;
    return answer;
  };
  // A notice rather than a question: it returns nothing, so it cannot stop the import.
  questions.eightBitCharacters = [&] { ++result.asked.toldEightBit; };
  questions.replacementCharacter = [&](std::size_t line, ListingCharacters characters) {
    result.asked.replacementLines.push_back(line);
    result.asked.replacementCharacters.push_back(characters);
    result.asked.pairUntouchedWhenAsked &= strings.Calls() == 0 && index.Calls() == 0;
    return goOnAfterReplacement;
  };
  result.outcome = ImportTextListing(source, strings, index, questions);
  // Copied whatever the outcome was, so that tests can also check that a declined or failed import
  // wrote no strings.
  result.stringFile = strings.Bytes();
  return result;
}

TEST(ListingEncoding, AUtf8ListingIsConvertedOrStoredAsItIsAsTheAnswerSays) {
  for (const std::string& start : {kByteOrderMark, std::string()}) {
    SCOPED_TRACE(start.empty() ? "without a byte order mark" : "with a byte order mark");
    const std::string listing = start + "0\t" + kCafeUtf8 + "\r\n1\tB\r\n";

    const Result converted = Import(listing, Utf8Answer::ConvertToWindows1252);
    EXPECT_TRUE(converted.outcome.Succeeded()) << converted.outcome.text;
    // The string file holds the texts back to back: the numbers, tabs and line ends of the listing
    // do not reach it.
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
  const struct {
    std::string listing;
    // Counts notices, not characters: the first case has two bytes above 127 and still expects 1.
    int toldEightBit;  // characters above 127 that are stored as they are
  } cases[] = {
      {"0\tCaf\xE9 \x80\r\n", 1},  // Windows-1252
      {"0\tplain\r\n", 0},
      {"0\t\xC3\xA9 but \xE9\r\n", 1},  // not all UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    // The answer would convert if it were asked for, so a listing wrongly taken for UTF-8 would
    // show up in the stored bytes or the outcome as well as in the count.
    const Result result = Import(c.listing, Utf8Answer::ConvertToWindows1252);
    EXPECT_TRUE(result.outcome.Succeeded());
    EXPECT_EQ(result.asked.utf8Questions + result.asked.utf16Questions, 0);
    EXPECT_EQ(result.asked.toldEightBit, c.toldEightBit);
    // Cuts the two bytes of "0\t" and the two of "\r\n": "0\tplain\r\n" has 9 bytes, and substr(2,
    // 5) leaves "plain". This holds only for cases of one line with a one-digit number.
    EXPECT_EQ(result.stringFile, c.listing.substr(2, c.listing.size() - 4));
  }
}

// The listing's characters as an editor saves them in UTF-16, with the byte
// order mark first; the units are written as they are, surrogates included.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : u"\uFEFF" + text) {
    // For €, U+20AC, high is 20 and low is AC: big-endian writes 20 AC, little-endian AC 20. The
    // mark itself comes out as FE FF or FF FE, which tells the byte order.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(ListingEncoding, AUtf16ListingIsConvertedAfterTheQuestionInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::string listing = Utf16(u"0\tCaf\u00E9 \u20AC\r\n1\tB\r\n", bigEndian);

    const Result converted = Import(listing, Utf8Answer::ConvertToWindows1252);
    EXPECT_TRUE(converted.outcome.Succeeded()) << converted.outcome.text;
    EXPECT_EQ(converted.stringFile, kCafe1252 + "B");
    EXPECT_EQ(converted.asked.utf16Questions, 1);
    EXPECT_EQ(converted.asked.utf8Questions, 0);
    EXPECT_TRUE(converted.asked.pairUntouchedWhenAsked);

    EXPECT_EQ(Import(listing, Utf8Answer::Cancel).outcome, DeclinedOutcome());
    const Result kept = Import(listing, Utf8Answer::KeepBytes);
    // Keeping the bytes is an answer the UTF-16 question can get, but it ends in an error, with
    // nothing written to the string file.
    EXPECT_EQ(kept.outcome, ErrorOutcome("The Text file was saved as UTF-16: its bytes can't be stored as they "
                                         "are, only converted to the Windows-1252 code page."));
    EXPECT_EQ(kept.stringFile, "");
  }
}

TEST(ListingEncoding, AUtf16ListingStopsAtTheFirstLineItCannotConvert) {
  const std::u16string lone = std::u16string(1, char16_t{0xD800});
  const struct {
    std::u16string text;
    std::string message;
  } cases[] = {
      {u"0\tA\r\n1\t\u4E2D\r\n", "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for."},
      {u"0\tA\r\n1\t\U0001F600\r\n", "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for."},
      // Not asked about as damaged: the replacement character has no place.
      {u"0\tA\r\n1\t\uFFFD\r\n", "Line 2 of the Text file holds a character that the Windows-1252 code page has no place for."},
      {u"0\t" + lone + u"x\r\n", "Line 1 of the Text file is not valid UTF-16, so it cannot be converted."},
      {u"0\tA\r\n1\t" + lone, "Line 2 of the Text file is not valid UTF-16, so it cannot be converted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Result result = Import(Utf16(c.text, false), Utf8Answer::ConvertToWindows1252);
    EXPECT_EQ(result.outcome, ErrorOutcome(c.message));
    // Holds for the U+FFFD case too: the conversion error comes without the replacement question
    // being asked first.
    EXPECT_EQ(result.asked.replacementLines.size(), 0u);
  }
  // An odd byte at the end is half a character.
  EXPECT_EQ(Import(Utf16(u"0\tA\r\n", false) + "1", Utf8Answer::ConvertToWindows1252).outcome,
            ErrorOutcome("Line 2 of the Text file is not valid UTF-16, so it cannot be converted."));
}

TEST(ListingEncoding, ASurrogatePairAcrossTheUtf16ReadersChunksIsOneCharacter) {
  // Read 32 KiB at a time: the pair's high half ends the first chunk.
  const std::u16string text = u"0\t" + std::u16string(16383 - 3, u'a') + u"\U0001F600\r\n";
  // The mark, "0\t" and 16380 letters make 16383 units, so the high half fills bytes 32766 and
  // 32767 and the low half opens the next chunk. Were the halves judged apart, the message would
  // be the one for invalid UTF-16.
  EXPECT_EQ(Import(Utf16(text, false), Utf8Answer::ConvertToWindows1252).outcome,
            ErrorOutcome("Line 1 of the Text file holds a character that the Windows-1252 code page has no place for."));
  // 20005 units are 40010 bytes, so this big-endian text also crosses a chunk border, and the
  // exact comparison below would show a character lost or doubled there.
  const Result plain = Import(Utf16(u"0\t" + std::u16string(20000, u'\u00E9') + u"\r\n", true),
                              Utf8Answer::ConvertToWindows1252);
  EXPECT_TRUE(plain.outcome.Succeeded()) << plain.outcome.text;
  EXPECT_EQ(plain.stringFile, std::string(20000, '\xE9'));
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
  EXPECT_EQ(warned.asked.replacementCharacters, std::vector{ListingCharacters::Utf8});
  // Converted, the replacement character has no place in the code page.
  EXPECT_EQ(Import("0\t" + replacement + "\r\n", Utf8Answer::ConvertToWindows1252).outcome,
            ErrorOutcome("Line 1 of the Text file holds a character that the Windows-1252 code page has no place for."));
  // Among bytes that are not UTF-8, it is stored as it is.
  const Result mixed = Import("0\t\xE9" + replacement + "\r\n", Utf8Answer::ConvertToWindows1252);
  // E9 followed by EF is not valid UTF-8, so the listing counts as eight-bit and its bytes stay
  // unchanged even though the answer given is to convert.
  EXPECT_EQ(mixed.asked.replacementCharacters, std::vector{ListingCharacters::EightBit});
  EXPECT_EQ(mixed.stringFile, "\xE9" + replacement);
  EXPECT_TRUE(warned.asked.pairUntouchedWhenAsked);

  const Result byCr = Import("0\tA\r\r1\tB\r2\tC" + replacement + "\r", Utf8Answer::KeepBytes);
  EXPECT_EQ(byCr.asked.replacementLines, std::vector<std::size_t>{4});

  const Result stopped = Import("0\t" + replacement + "\r\n", Utf8Answer::KeepBytes, false);
  EXPECT_EQ(stopped.outcome, DeclinedOutcome());
  EXPECT_EQ(stopped.stringFile, "");
  // The replacement question comes before the one about UTF-8, and refusing it ends the import
  // there.
  EXPECT_EQ(stopped.asked.utf8Questions, 0);
}

TEST(ListingEncoding, ASequenceAcrossTheReadersChunksIsOneCharacter) {
  // The listing is read 64 KiB at a time: the é starts at byte 65535.
  const std::string text = std::string(65533, 'a') + "\xC3\xA9";
  // "0\t" and 65533 letters fill bytes 0 to 65534, so C3 is the last byte of the first chunk and
  // A9 the first of the second. Judged apart, neither is valid UTF-8 and the question would not be
  // asked.
  const Result result = Import("0\t" + text + "\r\n", Utf8Answer::ConvertToWindows1252);
  EXPECT_TRUE(result.outcome.Succeeded()) << result.outcome.text;
  EXPECT_EQ(result.asked.utf8Questions, 1);
  EXPECT_EQ(result.stringFile, std::string(65533, 'a') + "\xE9");
}

TEST(ListingEncoding, BytesDroppedBetweenATextsCrAndItsLfDoNotCount) {
  // More than any line can hold, so the survey skips them as the import does.
  const std::string junk = std::string(250000, 'j') + "\xE9";
  const Result result = Import("0\tA\r" + junk + "\n1\t\xC3\xA9\r\n", Utf8Answer::ConvertToWindows1252);
  EXPECT_TRUE(result.outcome.Succeeded()) << result.outcome.text;
  // The E9 before the LF is not valid UTF-8. If the dropped bytes counted, the listing would not
  // be asked about and é would be stored as its two bytes C3 A9.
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
    // The output is compared only after a success, so the empty strings in the refused rows
    // promise nothing about what a failed conversion leaves in it.
    if (c.result == Utf8Conversion::Converted) {
      EXPECT_EQ(converted, c.windows1252);
    }
  }
}

}  // namespace
}  // namespace quillmend
