#include "export_string_file.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion_messages.h"
#include "index_file.h"
#include "text_listing_line.h"

namespace quillmend {

ConversionOutcome ExportStringFile(ByteSource& indexFile, ByteSource& stringFile,
                                   ByteSink& textListing) {
  const auto recordCount = ReadIndexValue(indexFile);
  if (!recordCount) return ErrorOutcome(messages::kIndexFileReadError);
  // A missing first offset counts as 0; it only sets how long the first text is.
  std::uint32_t previousEnd = ReadIndexValue(indexFile).value_or(0);

  // One record may span the whole StringFile, so the buffer holds any record whole.
  std::vector<char> recordText(kMaxIndexValue);
  for (std::uint32_t record = 0; record < *recordCount; ++record) {
    const auto end = ReadIndexValue(indexFile);
    if (!end) return ErrorOutcome(messages::kIndexFileReadError);
    if (*end > previousEnd) {
      const std::size_t length =
          stringFile.Read({recordText.data(), static_cast<std::size_t>(*end - previousEnd)});
      if (length == 0) return ErrorOutcome(messages::kIndexFileReadError);
      std::string_view text(recordText.data(), length);
      text = text.substr(0, text.find('\0'));
      if (!WriteListingLine(textListing, record, text)) {
        return ErrorOutcome(messages::kTextFileWriteError);
      }
      previousEnd = *end;
    } else if (*end != 0) {
      // An empty record: no line, but the next text is measured from here.
      previousEnd = *end;
    }
  }
  if (!textListing.Flush()) return ErrorOutcome(messages::kTextFileWriteError);
  return InformationOutcome(messages::ExportSummary(*recordCount),
                            messages::kExportSummaryCaption);
}

}  // namespace quillmend
