#include "import_text_listing.h"

#include <cstdint>
#include <optional>
#include <string>

#include "conversion_messages.h"
#include "index_file.h"
#include "listing_line_reader.h"
#include "listing_survey.h"
#include "text_listing_line.h"
#include "utf16_listing.h"
#include "utf8_to_windows1252.h"

namespace quillmend {

namespace {

std::string LineFault(ListingLineKind kind, std::size_t lineNumber) {
  switch (kind) {
    case ListingLineKind::NoTab: return messages::LineHasNoTab(lineNumber);
    case ListingLineKind::NoRecordNumber: return messages::LineHasNoRecordNumber(lineNumber);
    default: return messages::LineHasNegativeRecordNumber(lineNumber);
  }
}

// A line that outgrew what the reader holds: with its TAB seen, its text is
// what cannot fit.
std::string TooLongFault(const std::string& heldStart, std::size_t lineNumber) {
  return heldStart.find('\t') == std::string::npos ? messages::LineIsTooLong(lineNumber)
                                                    : messages::LineNeedsTooManyBytes(lineNumber);
}

// Why a line saved as UTF-8 or UTF-16 could not become the pair's bytes, if
// it could not.
std::optional<std::string> CharacterFault(Utf8Conversion conversion, ListingCharacters characters,
                                          std::size_t lineNumber) {
  switch (conversion) {
    case Utf8Conversion::NotUtf8:
      return characters == ListingCharacters::Utf16 ? messages::LineIsNotUtf16(lineNumber)
                                                    : messages::LineIsNotUtf8(lineNumber);
    case Utf8Conversion::NoPlaceInWindows1252: return messages::LineHasCharacterOutsideWindows1252(lineNumber);
    default: return std::nullopt;
  }
}

ListingCharacters CharactersOf(const ListingSurvey& survey, bool utf16) {
  if (utf16) return ListingCharacters::Utf16;
  return survey.LooksLikeUtf8() ? ListingCharacters::Utf8 : ListingCharacters::EightBit;
}

// How the characters are to be taken: asked for a Unicode listing, told for
// an 8-bit one that holds characters above 127.
Utf8Answer AskAboutCharacters(const ListingSurvey& survey, ListingCharacters characters,
                              const ListingQuestions& questions) {
  switch (characters) {
    case ListingCharacters::Utf16:
      return questions.utf16Listing ? questions.utf16Listing() : Utf8Answer::ConvertToWindows1252;
    case ListingCharacters::Utf8:
      return questions.utf8Listing ? questions.utf8Listing() : Utf8Answer::KeepBytes;
    case ListingCharacters::EightBit:
      if (survey.otherHighBytes > 0 && questions.eightBitCharacters) questions.eightBitCharacters();
      return Utf8Answer::KeepBytes;
  }
  return Utf8Answer::KeepBytes;
}

// Asks what the caller wants done with the listing's characters, before
// anything is written: sets `convert` when its lines are to be converted to
// Windows-1252, or gives the outcome that ends the import there.
std::optional<ConversionOutcome> AskBeforeWriting(const ListingSurvey& survey, ListingCharacters characters,
                                                  const ListingQuestions& questions, bool& convert) {
  if (const std::size_t line = survey.FirstReplacementLine();
      line != 0 && characters != ListingCharacters::Utf16 && questions.replacementCharacter &&
      !questions.replacementCharacter(line, characters)) {
    return DeclinedOutcome();
  }
  const Utf8Answer answer = AskAboutCharacters(survey, characters, questions);
  if (answer == Utf8Answer::Cancel) return DeclinedOutcome();
  if (characters == ListingCharacters::Utf16 && answer == Utf8Answer::KeepBytes) {
    return FileFaultOutcome(messages::kUtf16BytesCannotBeKept, ConcernedFile::TextFile);
  }
  convert = answer == Utf8Answer::ConvertToWindows1252 && characters != ListingCharacters::EightBit;
  return std::nullopt;
}

// The index entries of one listing line: a filler for each record that its
// number skips, then its own. The first filler ends the record before the
// gap; further fillers mark absent records. The record's own entry is where
// its text starts.
bool WriteEntries(ByteSink& indexFile, std::uint32_t entries, std::uint32_t runningOffset) {
  for (std::uint32_t entry = 0; entry < entries; ++entry) {
    const bool furtherFiller = entry > 0 && entry + 1 < entries;
    if (!WriteIndexValue(indexFile, static_cast<std::uint16_t>(furtherFiller ? 0 : runningOffset))) return false;
  }
  return true;
}

ConversionOutcome ListingFault(std::string text, const ByteSource& listing) {
  return FileFaultOutcome(std::move(text), ConcernedFile::TextFile, listing.SystemError());
}

ConversionOutcome Import(ByteSource& textListing, bool utf16, ByteSink& stringFile, ByteSink& indexFile,
                         const ListingQuestions& questions) {
  const auto indexFault = [&] {
    return FileFaultOutcome(messages::kIndexFileWriteError, ConcernedFile::IndexFile, indexFile.SystemError());
  };
  const auto stringFault = [&] {
    return FileFaultOutcome(messages::kStringFileWriteError, ConcernedFile::StringFile, stringFile.SystemError());
  };

  // How the lines end and how the characters are written is known only from
  // the whole listing; the questions come before anything is written.
  const ListingSurvey survey = SurveyListing(textListing);
  if (textListing.HasFailed() || !textListing.Rewind()) {
    return ListingFault(messages::kTextFileReadError, textListing);
  }
  const ListingCharacters characters = CharactersOf(survey, utf16);
  bool convert = false;
  if (auto ended = AskBeforeWriting(survey, characters, questions, convert)) return std::move(*ended);

  // Placeholder for the record count.
  if (!WriteIndexValue(indexFile, 0)) return indexFault();

  std::uint32_t counter = 0;
  std::uint32_t runningOffset = 0;
  std::optional<std::uint32_t> previousNumber;
  std::size_t firstLineWithDroppedBytes = 0;
  unsigned moreLinesWithDroppedBytes = 0;
  ListingLineReader lines(textListing, survey.LineEnds(),
                          convert ? ListingLineReader::kMaxHeldUtf8Bytes : ListingLineReader::kMaxHeldBytes);
  std::string line, converted;
  for (LineRead read; (read = lines.Next(line)) != LineRead::End;) {
    if (read == LineRead::TooLong) return ListingFault(TooLongFault(line, lines.LineNumber()), textListing);
    // The byte order mark belongs to no record.
    if (lines.LineNumber() == 1 && survey.startsWithByteOrderMark) line.erase(0, 3);
    if (convert) {
      if (const auto fault =
              CharacterFault(ConvertUtf8ToWindows1252(line, converted), characters, lines.LineNumber())) {
        return ListingFault(*fault, textListing);
      }
      line.swap(converted);
    }
    const ListingLine parsed = ParseListingLine(line);
    if (parsed.kind == ListingLineKind::Empty) continue;
    if (parsed.kind != ListingLineKind::Record) {
      return ListingFault(LineFault(parsed.kind, lines.LineNumber()), textListing);
    }
    // A number that does not ascend would store this text and every later
    // one under other numbers than the ones written.
    if (previousNumber && parsed.recordNumber <= *previousNumber) {
      return ListingFault(
          messages::LineNumberDoesNotAscend(lines.LineNumber(), parsed.recordNumber, *previousNumber),
          textListing);
    }
    // Records hidden behind a CR would be lost without a word.
    switch (WhatIsDropped(parsed.afterTextEnd)) {
      case DroppedBytes::LikeRecords:
        return ListingFault(messages::LineHoldsRecordsAfterItsText(lines.LineNumber()), textListing);
      case DroppedBytes::Some:
        if (firstLineWithDroppedBytes == 0) {
          firstLineWithDroppedBytes = lines.LineNumber();
        } else {
          ++moreLinesWithDroppedBytes;
        }
        break;
      case DroppedBytes::None:
        break;
    }
    previousNumber = parsed.recordNumber;
    // The fillers for the records that the number skips, then its own entry.
    const std::uint32_t entries = parsed.recordNumber - counter + 1;
    if (counter + entries > kMaxIndexValue) {
      return ListingFault(messages::LineNeedsTooManyRecords(lines.LineNumber()), textListing);
    }
    if (runningOffset + parsed.text.size() > kMaxIndexValue) {
      return ListingFault(messages::LineNeedsTooManyBytes(lines.LineNumber()), textListing);
    }
    if (!WriteEntries(indexFile, entries, runningOffset)) return indexFault();
    if (!stringFile.Write(parsed.text)) return stringFault();
    runningOffset += static_cast<std::uint32_t>(parsed.text.size());
    counter += entries;
  }
  if (lines.HasFailed()) return ListingFault(messages::kTextFileReadError, textListing);

  // The end of the last record, then the record count over the placeholder.
  if (!WriteIndexValue(indexFile, static_cast<std::uint16_t>(runningOffset)) ||
      !indexFile.Rewind() || !WriteIndexValue(indexFile, static_cast<std::uint16_t>(counter)) ||
      !indexFile.Flush()) {
    return indexFault();
  }
  if (!stringFile.Flush()) return stringFault();
  return InformationOutcome(
      messages::ImportSummary(counter, firstLineWithDroppedBytes, moreLinesWithDroppedBytes),
      messages::kImportSummaryCaption);
}

}  // namespace

ConversionOutcome ImportTextListing(ByteSource& textListing, ByteSink& stringFile,
                                    ByteSink& indexFile, const ListingQuestions& questions) {
  // A UTF-16 listing is read as the same characters in UTF-8.
  if (const auto order = ReadUtf16ByteOrderMark(textListing)) {
    Utf16AsUtf8Source utf8(textListing, *order);
    return Import(utf8, true, stringFile, indexFile, questions);
  }
  return Import(textListing, false, stringFile, indexFile, questions);
}

}  // namespace quillmend
