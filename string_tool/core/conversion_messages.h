#pragma once
// Every text that the two conversions show, in one place, so that the same
// failure always reads the same way.

#include <cstddef>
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

inline constexpr const char* kExportSummaryCaption = "wch Text File Generated";
inline constexpr const char* kImportSummaryCaption = "wch Generated";

// What an export wrote, and what of the pair its listing cannot bring back.
struct ExportCounts {
  unsigned lines = 0;
  unsigned absentComingBackEmpty = 0;
  unsigned emptyComingBackAbsent = 0;
  unsigned textsCutAtZeroByte = 0;
};

// "<count> records written to text file.", then the number of lines when it
// differs, then one line for each kind of record that will not come back as
// it is.
std::string ExportSummary(unsigned recordCount, const ExportCounts& counts);

// Faults of the pair that the export finds; records count from 0.
std::string StringFileEndsInRecord(unsigned record);
std::string RecordHoldsALineBreak(unsigned record);
// "<count> records written to wch file."
std::string ImportSummary(unsigned recordCount);

// Faults of one listing line; each message names the line, counting from 1.
std::string LineHasNoTab(std::size_t lineNumber);
std::string LineHasNoRecordNumber(std::size_t lineNumber);
std::string LineHasNegativeRecordNumber(std::size_t lineNumber);
std::string LineNeedsTooManyRecords(std::size_t lineNumber);
std::string LineNeedsTooManyBytes(std::size_t lineNumber);
std::string LineIsTooLong(std::size_t lineNumber);
std::string LineIsNotUtf8(std::size_t lineNumber);
std::string LineHasCharacterOutsideWindows1252(std::size_t lineNumber);
std::string LineNumberDoesNotAscend(std::size_t lineNumber, unsigned recordNumber,
                                    unsigned previousNumber);

}  // namespace quillmend::messages
