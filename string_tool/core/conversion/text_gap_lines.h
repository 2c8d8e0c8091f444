#pragma once
// The lines a listing needs for a run of records without text. The listing
// has no line for such records; the import fills a skipped stretch of record
// numbers by one rule: the last record before the next line comes back empty
// and the others absent, or all absent before any text. A line "N<TAB>" with
// no text brings record N back empty (absent before any text). This chooses
// where such lines go so that the import gives back the run as it is, or as
// near as the listing allows.

#include <cstdint>
#include <span>
#include <vector>

namespace quillmend {

enum class TextlessRecord : std::uint8_t { Empty, Absent };

struct GapLines {
  // Positions in the run whose record gets a line with no text.
  std::vector<std::uint32_t> emptyLines;
  // Records that the import will give back as the other kind.
  std::uint32_t absentComingBackEmpty = 0;
  std::uint32_t emptyComingBackAbsent = 0;
};

// `run` is the stretch of records between two lines; `afterText` tells
// whether any text stands before it; `endsThePair` that no line follows, in
// which case its last record gets a line so that the record count is kept.
GapLines LinesForGap(std::span<const TextlessRecord> run, bool afterText, bool endsThePair);

}  // namespace quillmend
