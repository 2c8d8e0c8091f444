#include "import_text_listing.h"

#include <cstdint>
#include <optional>
#include <string>

#include "conversion_messages.h"
#include "index_file.h"
#include "listing_line_reader.h"
#include "listing_survey.h"
#include "text_listing_line.h"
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

// Why a line saved as UTF-8 could not become the pair's bytes, if it could not.
std::optional<std::string> CharacterFault(Utf8Conversion conversion, std::size_t lineNumber) {
  switch (conversion) {
    case Utf8Conversion::NotUtf8: return messages::LineIsNotUtf8(lineNumber);
    case Utf8Conversion::NoPlaceInWindows1252: return messages::LineHasCharacterOutsideWindows1252(lineNumber);
    default: return std::nullopt;
  }
}

}  // namespace

ConversionOutcome ImportTextListing(ByteSource& textListing, ByteSink& stringFile,
                                    ByteSink& indexFile, const ListingQuestions& questions) {
  // How the lines end and how the characters are written is known only from
  // the whole listing; both questions come before anything is written.
  const ListingSurvey survey = SurveyListing(textListing);
  if (textListing.HasFailed() || !textListing.Rewind()) {
    return ErrorOutcome(messages::kTextFileReadError);
  }
  if (const std::size_t line = survey.FirstReplacementLine();
      line != 0 && questions.replacementCharacter && !questions.replacementCharacter(line)) {
    return DeclinedOutcome();
  }
  Utf8Answer characters = Utf8Answer::KeepBytes;
  if (survey.LooksLikeUtf8() && questions.utf8Listing) characters = questions.utf8Listing();
  if (characters == Utf8Answer::Cancel) return DeclinedOutcome();
  const bool convert = characters == Utf8Answer::ConvertToWindows1252;

  // Placeholder for the record count.
  if (!WriteIndexValue(indexFile, 0)) return ErrorOutcome(messages::kIndexFileWriteError);

  std::uint32_t counter = 0;
  std::uint32_t runningOffset = 0;
  std::optional<std::uint32_t> previousNumber;
  std::size_t firstLineWithDroppedBytes = 0;
  unsigned moreLinesWithDroppedBytes = 0;
  ListingLineReader lines(textListing, survey.LineEnds(),
                          convert ? ListingLineReader::kMaxHeldUtf8Bytes : ListingLineReader::kMaxHeldBytes);
  std::string line, converted;
  for (LineRead read; (read = lines.Next(line)) != LineRead::End;) {
    if (read == LineRead::TooLong) return ErrorOutcome(TooLongFault(line, lines.LineNumber()));
    // The byte order mark belongs to no record.
    if (lines.LineNumber() == 1 && survey.startsWithByteOrderMark) line.erase(0, 3);
    if (convert) {
      if (const auto fault = CharacterFault(ConvertUtf8ToWindows1252(line, converted), lines.LineNumber())) {
        return ErrorOutcome(*fault);
      }
      line.swap(converted);
    }
    const ListingLine parsed = ParseListingLine(line);
    if (parsed.kind == ListingLineKind::Empty) continue;
    if (parsed.kind != ListingLineKind::Record) {
      return ErrorOutcome(LineFault(parsed.kind, lines.LineNumber()));
    }
    // A number that does not ascend would store this text and every later
    // one under other numbers than the ones written.
    if (previousNumber && parsed.recordNumber <= *previousNumber) {
      return ErrorOutcome(messages::LineNumberDoesNotAscend(lines.LineNumber(), parsed.recordNumber,
                                                            *previousNumber));
    }
    // Records hidden behind a CR would be lost without a word.
    switch (WhatIsDropped(parsed.afterTextEnd)) {
      case DroppedBytes::LikeRecords:
        return ErrorOutcome(messages::LineHoldsRecordsAfterItsText(lines.LineNumber()));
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
      return ErrorOutcome(messages::LineNeedsTooManyRecords(lines.LineNumber()));
    }
    if (runningOffset + parsed.text.size() > kMaxIndexValue) {
      return ErrorOutcome(messages::LineNeedsTooManyBytes(lines.LineNumber()));
    }
    // The first filler ends the record before the gap; further fillers mark
    // absent records. The record's own entry is where its text starts.
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
      const bool furtherFiller = entry > 0 && entry + 1 < entries;
      if (!WriteIndexValue(indexFile, static_cast<std::uint16_t>(furtherFiller ? 0 : runningOffset))) {
        return ErrorOutcome(messages::kIndexFileWriteError);
      }
    }
    if (!stringFile.Write(parsed.text)) return ErrorOutcome(messages::kStringFileWriteError);
    runningOffset += static_cast<std::uint32_t>(parsed.text.size());
    counter += entries;
  }
  if (lines.HasFailed()) return ErrorOutcome(messages::kTextFileReadError);

  // The end of the last record, then the record count over the placeholder.
  if (!WriteIndexValue(indexFile, static_cast<std::uint16_t>(runningOffset)) ||
      !indexFile.Rewind() || !WriteIndexValue(indexFile, static_cast<std::uint16_t>(counter)) ||
      !indexFile.Flush()) {
    return ErrorOutcome(messages::kIndexFileWriteError);
  }
  if (!stringFile.Flush()) return ErrorOutcome(messages::kStringFileWriteError);
  return InformationOutcome(
      messages::ImportSummary(counter, firstLineWithDroppedBytes, moreLinesWithDroppedBytes),
      messages::kImportSummaryCaption);
}

}  // namespace quillmend
