#pragma once
// The record of a pair replacement in progress, written durably beside the
// string file before the first of its renames and removed after the last, so
// that a run ended between two renames can be completed or undone by the
// next run on the pair. For each file of the pair it holds what identifies
// the new file (which keeps its identity when it is renamed into place), the
// temporary name it waits under, and what identifies the file it replaces:
// with these a later run can tell, whatever the names hold now, where the old
// and the new file of each are.
//
//   strings.wch.quillmend-replacing

#include <array>
#include <optional>
#include <string>

#include "file_checks.h"

namespace quillmend {

struct ReplacedPairFile {
  safe_output::FileIdentity newFile{};
  std::string newFileName;  // the temporary name, in the folder of the pair's file
  std::optional<safe_output::FileIdentity> oldFile;  // none when there was no file to replace
  bool operator==(const ReplacedPairFile&) const = default;
};

// The string file's entry first, then the index file's.
using ReplacementRecord = std::array<ReplacedPairFile, 2>;

// Where the record of a replacement of the pair whose string file is at
// `stringFilePath` is kept.
std::string ReplacementRecordPathOf(const std::string& stringFilePath);

// The record's bytes, and back; nullopt for bytes that no record has.
std::string RecordText(const ReplacementRecord& record);
std::optional<ReplacementRecord> ParseRecordText(const std::string& text);

}  // namespace quillmend
