#include "import_text_listing.h"

#include <cstdint>
#include <string>

#include "conversion_messages.h"
#include "index_file.h"
#include "listing_line_reader.h"
#include "text_listing_line.h"

namespace quillmend {

namespace {

std::string LineFault(ListingLineKind kind, std::size_t lineNumber) {
  switch (kind) {
    case ListingLineKind::NoTab: return messages::LineHasNoTab(lineNumber);
    case ListingLineKind::NoRecordNumber: return messages::LineHasNoRecordNumber(lineNumber);
    default: return messages::LineHasNegativeRecordNumber(lineNumber);
  }
}

// Entries written for a record that arrives with `recordNumber` while
// `counter` entries stand behind the record count: the fillers for the
// records it skips, then its own. A repeated or lower number skips one.
std::uint32_t EntriesFor(std::uint32_t recordNumber, std::uint32_t counter) {
  if (recordNumber == counter) return 1;
  if (recordNumber > counter) return recordNumber - counter + 1;
  return 2;
}

}  // namespace

ConversionOutcome ImportTextListing(ByteSource& textListing, ByteSink& stringFile,
                                    ByteSink& indexFile) {
  // Placeholder for the record count.
  if (!WriteIndexValue(indexFile, 0)) return ErrorOutcome(messages::kIndexFileWriteError);

  std::uint32_t counter = 0;
  std::uint32_t runningOffset = 0;
  ListingLineReader lines(textListing);
  std::string line;
  while (lines.Next(line)) {
    const ListingLine parsed = ParseListingLine(line);
    if (parsed.kind == ListingLineKind::Empty) continue;
    if (parsed.kind != ListingLineKind::Record) {
      return ErrorOutcome(LineFault(parsed.kind, lines.LineNumber()));
    }
    const std::uint32_t entries = EntriesFor(parsed.recordNumber, counter);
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
  return InformationOutcome(messages::ImportSummary(counter), messages::kImportSummaryCaption);
}

}  // namespace quillmend
