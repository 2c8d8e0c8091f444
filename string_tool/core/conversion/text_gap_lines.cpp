#include "text_gap_lines.h"

#include <algorithm>

namespace quillmend {

namespace {

using Run = std::span<const TextlessRecord>;

// Whether the run is what the import makes of a skipped stretch after text.
bool IsWhatTheImportFillsIn(Run run) {
  if (run.empty()) return true;
  return run.back() == TextlessRecord::Empty &&
         std::all_of(run.begin(), run.end() - 1, [](TextlessRecord kind) { return kind == TextlessRecord::Absent; });
}

// Lines for a run after text that a line follows. The run falls into blocks,
// each a stretch of absent records and the empty record after it. A block
// with no absent record is a line of its own; a longer block is a skipped
// stretch, which a line must follow: when the next block starts with an
// absent record, this block's empty record becomes a line instead, and its
// last absent record comes back empty. Absent records at the very end come
// back as a skipped stretch whose last record is empty.
void AddLinesAfterText(Run run, GapLines& lines) {
  if (IsWhatTheImportFillsIn(run)) return;
  std::size_t at = 0;
  bool afterSkippedStretch = false;
  while (at < run.size()) {
    const auto absentEnd = std::find(run.begin() + static_cast<std::ptrdiff_t>(at), run.end(),
                                     TextlessRecord::Empty);
    const auto emptyAt = static_cast<std::size_t>(absentEnd - run.begin());
    if (emptyAt == run.size()) {
      ++lines.absentComingBackEmpty;
      return;
    }
    const bool skipped = emptyAt > at;
    const bool lineFollows = emptyAt + 1 == run.size() || run[emptyAt + 1] == TextlessRecord::Empty;
    const bool lastBlock = emptyAt + 1 == run.size();
    if (!skipped) {
      // A lone empty record at the end is a skipped stretch of one, unless
      // a skipped stretch stands right before it and needs it as its line.
      if (!lastBlock || afterSkippedStretch) {
        lines.emptyLines.push_back(static_cast<std::uint32_t>(emptyAt));
      }
    } else if (!lineFollows) {
      lines.emptyLines.push_back(static_cast<std::uint32_t>(emptyAt));
      ++lines.absentComingBackEmpty;
    }
    afterSkippedStretch = skipped && lineFollows;
    at = emptyAt + 1;
  }
}

}  // namespace

GapLines LinesForGap(Run run, bool afterText, bool endsThePair) {
  GapLines lines;
  if (!afterText) {
    // Before any text, every record without text comes back absent.
    lines.emptyComingBackAbsent =
        static_cast<std::uint32_t>(std::count(run.begin(), run.end(), TextlessRecord::Empty));
    if (endsThePair && !run.empty()) {
      lines.emptyLines.push_back(static_cast<std::uint32_t>(run.size() - 1));
    }
    return lines;
  }
  if (endsThePair && !run.empty()) {
    AddLinesAfterText(run.first(run.size() - 1), lines);
    lines.emptyLines.push_back(static_cast<std::uint32_t>(run.size() - 1));
    if (run.back() == TextlessRecord::Absent) ++lines.absentComingBackEmpty;
    return lines;
  }
  AddLinesAfterText(run, lines);
  return lines;
}

}  // namespace quillmend
