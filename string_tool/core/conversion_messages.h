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

// "<count> records written to text file."
std::string ExportSummary(unsigned recordCount);
// "<count> records written to wch file."
std::string ImportSummary(unsigned recordCount);

// Faults of one listing line; each message names the line, counting from 1.
std::string LineHasNoTab(std::size_t lineNumber);
std::string LineHasNoRecordNumber(std::size_t lineNumber);
std::string LineHasNegativeRecordNumber(std::size_t lineNumber);
std::string LineNeedsTooManyRecords(std::size_t lineNumber);
std::string LineNeedsTooManyBytes(std::size_t lineNumber);
std::string LineIsTooLong(std::size_t lineNumber);
std::string LineNumberDoesNotAscend(std::size_t lineNumber, unsigned recordNumber,
                                    unsigned previousNumber);

}  // namespace quillmend::messages
