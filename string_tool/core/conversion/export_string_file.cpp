#include "export_string_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_messages.h"
#include "index_file.h"
#include "text_gap_lines.h"
#include "text_listing_line.h"

namespace quillmend {

namespace {

// Writes the lines of one listing and counts what it could not carry.
class ListingWriter {
 public:
  explicit ListingWriter(ByteSink& listing) : listing_(listing) {}

  bool Present(std::uint32_t record, std::string_view text) {
    if (!WriteGap(record, false)) return false;
    textWritten_ = textWritten_ || !text.empty();
    return WriteLine(record, text);
  }
  void WithoutText(TextlessRecord kind) { gap_.push_back(kind); }
  // Writes the records without text at the end of the pair.
  bool Finish(std::uint32_t recordCount) { return WriteGap(recordCount, true); }

  messages::ExportCounts& Counts() { return counts_; }
  void CountTextCutAtZeroByte() { ++counts_.textsCutAtZeroByte; }

 private:
  // The run of records without text that ends before `next`.
  bool WriteGap(std::uint32_t next, bool endsThePair) {
    const GapLines lines = LinesForGap(gap_, textWritten_, endsThePair);
    const auto first = next - static_cast<std::uint32_t>(gap_.size());
    gap_.clear();
    counts_.absentComingBackEmpty += lines.absentComingBackEmpty;
    counts_.emptyComingBackAbsent += lines.emptyComingBackAbsent;
    for (const std::uint32_t offset : lines.emptyLines) {
      if (!WriteLine(first + offset, {})) return false;
    }
    return true;
  }
  bool WriteLine(std::uint32_t record, std::string_view text) {
    ++counts_.lines;
    return WriteListingLine(listing_, record, text);
  }

  ByteSink& listing_;
  std::vector<TextlessRecord> gap_;
  bool textWritten_ = false;
  messages::ExportCounts counts_;
};

bool HoldsALineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// An end offset below the end before it: the pair's reader goes on in file
// order, so the texts after it are not the bytes the offsets point at.
void NoteBackwards(messages::IndexFaults& faults, std::optional<std::uint32_t> previousRecord,
                   std::uint32_t previousEnd, std::uint32_t record, std::uint32_t end) {
  if (faults.backwardsRecords++ > 0) return;
  faults.backwardsFrom = previousRecord;
  faults.backwardsTo = record;
  faults.backwardsFromOffset = previousEnd;
  faults.backwardsToOffset = end;
}

// Counts the bytes read through it, so that the index file's length is
// known once it has been read to its end.
class CountedSource : public ByteSource {
 public:
  explicit CountedSource(ByteSource& source) : source_(source) {}
  std::size_t Read(std::span<char> into) override {
    const std::size_t got = source_.Read(into);
    count_ += got;
    return got;
  }
  bool HasFailed() const override { return source_.HasFailed(); }
  bool Rewind() override { return false; }
  int SystemError() const override { return source_.SystemError(); }

  // The values after the last end offset are not used, but an odd length
  // means a byte that belongs to no value: the file was cut or patched.
  bool LeavesAStrayByte() {
    char rest[4096];
    while (Read(rest) > 0) {
    }
    return count_ % 2 != 0;
  }

 private:
  ByteSource& source_;
  std::size_t count_ = 0;
};

}  // namespace

ConversionOutcome ExportStringFile(ByteSource& wholeIndexFile, ByteSource& stringFile,
                                   ByteSink& textListing) {
  CountedSource indexFile(wholeIndexFile);
  const auto indexFault = [&](std::string text) {
    return FileFaultOutcome(std::move(text), ConcernedFile::IndexFile, indexFile.SystemError());
  };
  const auto stringFault = [&](std::string text) {
    return FileFaultOutcome(std::move(text), ConcernedFile::StringFile, stringFile.SystemError());
  };
  const auto listingFault = [&] {
    return FileFaultOutcome(messages::kTextFileWriteError, ConcernedFile::TextFile, textListing.SystemError());
  };

  const auto recordCount = ReadIndexValue(indexFile);
  if (!recordCount) return indexFault(messages::kIndexFileReadError);
  // A missing first offset counts as 0; it only sets how long the first text is.
  const auto firstOffset = ReadIndexValue(indexFile);
  if (indexFile.HasFailed()) return indexFault(messages::kIndexFileReadError);
  std::uint32_t previousEnd = firstOffset.value_or(0);

  ListingWriter lines(textListing);
  messages::IndexFaults& faults = lines.Counts().index;
  faults.firstOffset = previousEnd;
  // The record whose end offset is previousEnd, while there is one.
  std::optional<std::uint32_t> previousEndRecord;
  // One record may span the whole StringFile, so the buffer holds any record whole.
  std::vector<char> recordText(kMaxIndexValue);
  for (std::uint32_t record = 0; record < *recordCount; ++record) {
    const auto end = ReadIndexValue(indexFile);
    if (!end) return indexFault(messages::kIndexFileReadError);
    if (*end != 0 && *end < previousEnd) NoteBackwards(faults, previousEndRecord, previousEnd, record, *end);
    if (*end != 0) previousEndRecord = record;
    if (*end > previousEnd) {
      const std::size_t wanted = *end - previousEnd;
      const std::size_t length = stringFile.Read({recordText.data(), wanted});
      if (stringFile.HasFailed()) return stringFault(messages::kStringFileReadError);
      if (length < wanted) {
        // After offsets that went backwards the texts are measured from a
        // lower offset while the wch file goes on: the offsets are at fault.
        if (faults.backwardsRecords > 0) return indexFault(messages::OffsetsGoBackwards(faults));
        return stringFault(messages::StringFileEndsInRecord(record));
      }
      std::string_view text(recordText.data(), length);
      // The listing's lines cannot carry a line break inside a text.
      if (HoldsALineBreak(text.substr(0, text.find('\0')))) {
        return stringFault(messages::RecordHoldsALineBreak(record));
      }
      if (text.find('\0') != std::string_view::npos) {
        text = text.substr(0, text.find('\0'));
        lines.CountTextCutAtZeroByte();
      }
      if (!lines.Present(record, text)) return listingFault();
      previousEnd = *end;
    } else if (*end != 0) {
      // An empty record: the next text is measured from here.
      lines.WithoutText(TextlessRecord::Empty);
      previousEnd = *end;
    } else {
      lines.WithoutText(TextlessRecord::Absent);
    }
  }
  faults.strayByte = indexFile.LeavesAStrayByte();
  if (!lines.Finish(*recordCount) || !textListing.Flush()) return listingFault();
  return InformationOutcome(messages::ExportSummary(*recordCount, lines.Counts()),
                            messages::kExportSummaryCaption);
}

}  // namespace quillmend
