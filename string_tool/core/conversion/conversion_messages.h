#pragma once
// Every text that the two conversions show, in one place, so that the same
// failure always reads the same way.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillmend::messages {

inline constexpr const char* kStringFileOpenError = "Error opening the wch file.";
inline constexpr const char* kIndexFileOpenError = "Error opening the idx file.";
inline constexpr const char* kTextFileOpenError = "Error opening the Text file.";

inline constexpr const char* kIndexFileReadError = "Error reading the wch index file.";
inline constexpr const char* kTextFileReadError = "Error reading the Text file.";
inline constexpr const char* kStringFileReadError = "Error reading the wch file.";

inline constexpr const char* kIndexFileWriteError = "Error writing the wch index file.";
inline constexpr const char* kStringFileWriteError = "Error writing the wch file.";
inline constexpr const char* kTextFileWriteError = "Error writing the Text file.";

inline constexpr const char* kOutOfMemoryError =
    "There is not enough memory to finish the conversion.";

inline constexpr const char* kPairReplaceError =
    "Error replacing the wch and idx files. The old files are unchanged.";

// The pair stays as it was; an earlier backup, or the backup that now holds
// the old pair, is named on the lines after the first.
std::string BackupInTheWay(const std::string& backupPath);
std::string OldPairInBackup(const std::vector<std::string>& backupPaths);
// The lines added to the import's summary when the replaced pair was kept.
std::string ReplacedPairKeptAs(const std::vector<std::string>& backupPaths);

// A conversion whose output is one of its inputs would destroy that input.
inline constexpr const char* kTextFileIsStringFile = "The Text file is the same file as the wch file.";
inline constexpr const char* kTextFileIsIndexFile = "The Text file is the same file as the idx file.";
inline constexpr const char* kTextFileIsBackup =
    "The Text file is a backup that the import keeps of the wch or idx file.";
// The index would be written over the texts, or read as both files.
inline constexpr const char* kStringFileIsIndexFile = "The wch file is the same file as the idx file.";

// An import whose new pair is byte for byte the pair there: nothing changes,
// and the backup of the pair before it is kept.
inline constexpr const char* kPairAlreadyHoldsListing = "The wch and idx files already hold this listing.";

// An earlier import that was ended between its renames, as the next run
// found it: completed (the backups that hold the pair it replaced follow),
// undone, or left as it was with its record named.
std::string InterruptedImportCompleted(const std::vector<std::string>& backupPaths);
inline constexpr const char* kInterruptedImportUndone =
    "An earlier import into the wch and idx files was interrupted before it had put the new files in "
    "place. It has been undone: they hold the pair from before it.";
std::string InterruptedImportNotMended(const std::string& recordPath);
inline constexpr const char* kInterruptedImportCaption = "Interrupted Import";

// A listing saved as UTF-16 holds two bytes for every character, zero bytes
// among them, which the game cannot read.
inline constexpr const char* kUtf16BytesCannotBeKept =
    "The Text file was saved as UTF-16: its bytes can't be stored as they are, only converted to "
    "the Windows-1252 code page.";

inline constexpr const char* kExportSummaryCaption = "wch Text File Generated";
inline constexpr const char* kImportSummaryCaption = "wch Generated";

// What an export wrote, and what of the pair its listing cannot bring back.
// Faults of an index that the export still follows to the end, reading the
// texts as the game does; the listing then does not hold what the offsets
// mean, and the summary says why.
struct IndexFaults {
  unsigned firstOffset = 0;  // not 0: the first text still starts at the wch file's first byte
  // The first end offset below the end before it, and that earlier record;
  // the texts after it are taken in file order, not from their offsets.
  unsigned backwardsRecords = 0;  // how many end offsets go backwards
  std::optional<unsigned> backwardsFrom;  // none: the end before was the first offset
  unsigned backwardsTo = 0;
  unsigned backwardsFromOffset = 0, backwardsToOffset = 0;
  bool strayByte = false;  // the idx file's length is odd: a byte is left over
};

struct ExportCounts {
  unsigned lines = 0;
  unsigned absentComingBackEmpty = 0;
  unsigned emptyComingBackAbsent = 0;
  unsigned textsCutAtZeroByte = 0;
  IndexFaults index;
};

// "<count> records written to text file.", then the number of lines when it
// differs, then one line for each kind of record that will not come back as
// it is, then one line for each fault of the index.
std::string ExportSummary(unsigned recordCount, const ExportCounts& counts);

// Faults of the pair that the export finds; records count from 0.
std::string StringFileEndsInRecord(unsigned record);
std::string RecordHoldsALineBreak(unsigned record);
// "<count> records written to wch file.", then, when lines had bytes after
// the CR that ends their text, the first such line and how many more.
std::string ImportSummary(unsigned recordCount, std::size_t firstLineWithDroppedBytes = 0,
                          unsigned moreLinesWithDroppedBytes = 0);
// Offsets that went backwards (the first such place in `faults`), when the
// wch file then ends inside a text: the offsets are what is wrong.
std::string OffsetsGoBackwards(const IndexFaults& faults);

// Faults of one listing line; each message names the line, counting from 1.
std::string LineHasNoTab(std::size_t lineNumber);
std::string LineHasNoRecordNumber(std::size_t lineNumber);
std::string LineHasNegativeRecordNumber(std::size_t lineNumber);
std::string LineNeedsTooManyRecords(std::size_t lineNumber);
std::string LineHoldsRecordsAfterItsText(std::size_t lineNumber);
std::string LineNeedsTooManyBytes(std::size_t lineNumber);
std::string LineIsTooLong(std::size_t lineNumber);
std::string LineIsNotUtf8(std::size_t lineNumber);
std::string LineIsNotUtf16(std::size_t lineNumber);
std::string LineHasCharacterOutsideWindows1252(std::size_t lineNumber);
std::string LineNumberDoesNotAscend(std::size_t lineNumber, unsigned recordNumber,
                                    unsigned previousNumber);

}  // namespace quillmend::messages
