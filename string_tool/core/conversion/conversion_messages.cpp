/*
 * Puts the results and errors of exports and imports into words. A summary starts with its total
 * and gains a further line only for something worth telling; each such line brings its own leading
 * line break, so the pieces can be joined in a row and no message ends in an empty line. Errors
 * about one line of the Text file share their opening through AboutLine, and lists of kept files
 * share OneLineEach.
 */
#include "conversion_messages.h"

namespace quillmend::messages {

// "1 line", "2 lines": a count with its noun.
static std::string Counted(unsigned count, const char* one, const char* many) {
  // Callers pass both forms whole, because the verb can change with the noun: "1 more offset
  // goes", "2 more offsets go".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Appends the parts to a message in place. Building "\n" + text instead
// makes GCC 12 misread the inlined insert at position 0 as an overlapping
// copy (-Wrestrict).
template <typename... Parts>
static void Append(std::string& message, const Parts&... parts) {
  (message.append(parts), ...);
}

// The faults are tested independently, so one idx file can get several lines; without faults the
// result is empty and adds nothing to the summary.
static std::string IndexFaultLines(const IndexFaults& faults) {
  std::string lines;
  if (faults.firstOffset != 0) {
    Append(lines, "\nThe idx file's first offset is ", std::to_string(faults.firstOffset),
           ", not 0: the first text was taken from the start of the wch file.");
  }
  if (faults.backwardsRecords > 0) {
    // Without a value here the step started at the file's first offset, which is then named in
    // place of a record. Both openings run into the same ending: from record 3 at 120 to record 4
    // at 80 reads "The offsets of records 3 and 4 go backwards (120, then 80)".
    if (faults.backwardsFrom) {
      Append(lines, "\nThe offsets of records ", std::to_string(*faults.backwardsFrom), " and ");
    } else {
      Append(lines, "\nThe idx file's first offset and the offset of record ");
    }
    Append(lines, std::to_string(faults.backwardsTo), " go backwards (",
           std::to_string(faults.backwardsFromOffset), ", then ", std::to_string(faults.backwardsToOffset),
           "): the texts after them were taken from the wch file in order, not from their offsets.");
    // One backward step is described in full above, so only the rest are counted: 3 in all gives
    // "2 more offsets go backwards."
    if (faults.backwardsRecords > 1) {
      Append(lines, " ", Counted(faults.backwardsRecords - 1, "more offset goes", "more offsets go"),
             " backwards.");
    }
  }
  if (faults.strayByte) Append(lines, "\nThe idx file ends in a stray byte: its length is odd.");
  return lines;
}

std::string ExportSummary(unsigned recordCount, const ExportCounts& counts) {
  std::string summary = std::to_string(recordCount) + " records written to text file.";
  // The line count is told only when it differs from the record count, such as 8 lines for 10
  // records.
  if (counts.lines != recordCount) {
    Append(summary, "\n", Counted(counts.lines, "line", "lines"), " written.");
  }
  if (counts.absentComingBackEmpty > 0) {
    Append(summary, "\n", Counted(counts.absentComingBackEmpty, "absent record", "absent records"),
            " will come back empty.");
  }
  if (counts.emptyComingBackAbsent > 0) {
    Append(summary, "\n", Counted(counts.emptyComingBackAbsent, "empty record", "empty records"),
            " will come back absent.");
  }
  if (counts.textsCutAtZeroByte > 0) {
    Append(summary, "\n", Counted(counts.textsCutAtZeroByte, "text holds", "texts hold"),
            " a zero byte: only the part before it was written.");
  }
  return summary + IndexFaultLines(counts.index);
}

std::string StringFileEndsInRecord(unsigned record) {
  return "The wch file ends inside the text of record " + std::to_string(record) + ".";
}

std::string RecordHoldsALineBreak(unsigned record) {
  return "Record " + std::to_string(record) +
         " of the wch file holds a line break, which a line of the Text file cannot carry.";
}

// The wording for an export that cannot go on, where IndexFaultLines has the one for a summary. It
// doesn't look at backwardsRecords, so the caller must already know that there is a backward step.
std::string OffsetsGoBackwards(const IndexFaults& faults) {
  return (faults.backwardsFrom ? "The offsets of records " + std::to_string(*faults.backwardsFrom) + " and "
                               : std::string("The idx file's first offset and the offset of record ")) +
         std::to_string(faults.backwardsTo) + " go backwards (" + std::to_string(faults.backwardsFromOffset) +
         ", then " + std::to_string(faults.backwardsToOffset) +
         "): the texts after them, taken from the wch file in order, run past its end.";
}

// The line break stands before each path, so the list follows straight on its heading; no paths
// give an empty string.
static std::string OneLineEach(const std::vector<std::string>& paths) {
  std::string lines;
  for (const std::string& path : paths) lines += "\n" + path;
  return lines;
}

std::string BackupInTheWay(const std::string& backupPath) {
  return std::string(kPairReplaceError) + "\nThe earlier backup could not be replaced:\n" + backupPath;
}

// Writes its heading even for an empty list, unlike ReplacedPairKeptAs, so it needs at least one
// path to make sense.
std::string OldPairInBackup(const std::vector<std::string>& backupPaths) {
  return "Error replacing the wch and idx files. The old files are kept as:" + OneLineEach(backupPaths);
}

std::string ReplacedPairKeptAs(const std::vector<std::string>& backupPaths) {
  // Lets a caller append the result without asking first whether anything was kept, as
  // InterruptedImportCompleted does.
  if (backupPaths.empty()) return "";
  return "\nThe replaced files are kept as:" + OneLineEach(backupPaths);
}

std::string InterruptedImportCompleted(const std::vector<std::string>& backupPaths) {
  return "An earlier import into the wch and idx files was interrupted before it had put the new files in "
         "place. It has been completed." +
         ReplacedPairKeptAs(backupPaths);
}

std::string InterruptedImportNotMended(const std::string& recordPath) {
  return "Error finishing an earlier import into the wch and idx files, which was interrupted. Nothing was "
         "changed; its record is kept as:\n" +
         recordPath;
}

static std::string AboutLine(std::size_t lineNumber, const char* fault) {
  return "Line " + std::to_string(lineNumber) + " of the Text file " + fault;
}

std::string ImportSummary(unsigned recordCount, std::size_t firstLineWithDroppedBytes,
                          unsigned moreLinesWithDroppedBytes) {
  std::string summary = std::to_string(recordCount) + " records written to wch file.";
  if (firstLineWithDroppedBytes != 0) {
    Append(summary, "\n",
           AboutLine(firstLineWithDroppedBytes, "has bytes after the CR that ends its text: they were dropped."));
    if (moreLinesWithDroppedBytes > 0) {
      Append(summary, " ", Counted(moreLinesWithDroppedBytes, "more line has", "more lines have"), " such bytes.");
    }
  }
  return summary;
}

std::string LineHasNoTab(std::size_t lineNumber) {
  return AboutLine(lineNumber, "has no TAB after its record number.");
}

std::string LineHasNoRecordNumber(std::size_t lineNumber) {
  return AboutLine(lineNumber, "does not start with a record number.");
}

std::string LineHasNegativeRecordNumber(std::size_t lineNumber) {
  return AboutLine(lineNumber, "has a negative record number.");
}

// The limit is part of the text here and in LineNeedsTooManyBytes, so a change to the limit itself
// has to be repeated in both.
std::string LineNeedsTooManyRecords(std::size_t lineNumber) {
  return AboutLine(lineNumber, "needs more than 65535 records in the wch file.");
}

std::string LineHoldsRecordsAfterItsText(std::size_t lineNumber) {
  return AboutLine(lineNumber,
                   "goes on after the CR that ends its text with what looks like further records: "
                   "the listing mixes CR line ends with LF ones.");
}

std::string LineNeedsTooManyBytes(std::size_t lineNumber) {
  return AboutLine(lineNumber, "takes the wch file past 65535 bytes.");
}

std::string LineIsTooLong(std::size_t lineNumber) {
  return AboutLine(lineNumber, "is longer than any record of the wch file can be.");
}

std::string LineIsNotUtf8(std::size_t lineNumber) {
  return AboutLine(lineNumber, "is not valid UTF-8, so it cannot be converted.");
}

std::string LineIsNotUtf16(std::size_t lineNumber) {
  return AboutLine(lineNumber, "is not valid UTF-16, so it cannot be converted.");
}

std::string LineHasCharacterOutsideWindows1252(std::size_t lineNumber) {
  return AboutLine(lineNumber, "holds a character that the Windows-1252 code page has no place for.");
}

std::string LineNumberDoesNotAscend(std::size_t lineNumber, unsigned recordNumber,
                                    unsigned previousNumber) {
  // The joined string is a temporary that lasts until the whole expression is done, so its c_str()
  // stays valid while AboutLine copies it into the result.
  return AboutLine(lineNumber, ("has the record number " + std::to_string(recordNumber) +
                                " after the record number " + std::to_string(previousNumber) +
                                ": the numbers must ascend.").c_str());
}

}  // namespace quillmend::messages
