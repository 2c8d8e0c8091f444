/*
 * Turns the record of a pair replacement into text and back. Writing and reading go through the
 * same fields in the same order: a heading, then one entry for each file of the pair. The reading
 * helpers share one view of the text and shorten it from the front as each piece is accepted, so a
 * change to the order on one side needs the same change on the other. A text that stops early or
 * goes on after the second entry gives nullopt.
 */
#include "replacement_record.h"

#include <charconv>
#include <string_view>

namespace quillmend {

namespace {

// Compared byte for byte when a record is read back: after a change here, a record left by an
// earlier run no longer parses, and its replacement is reported as not mended.
constexpr std::string_view kHeading = "quillmend pair replacement 1\n";

// Takes one number and the single space or line end after it.
bool TakeNumber(std::string_view& text, unsigned long long& number, char after) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A number that reaches the end of the text fails before `*end` is read, which would lie outside
  // the view.
  if (error != std::errc() || end == text.data() + text.size() || *end != after) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "<volume> <file> <volume> <file> <name length> <name>\n", the second
// identity "- -" when there was no old file. The name is counted, so that
// any byte a name can hold is carried.
void AppendFile(std::string& text, const ReplacedPairFile& file) {
  const auto number = [&](unsigned long long value) { text += std::to_string(value) + " "; };
  number(file.newFile.volume);
  number(file.newFile.file);
  if (file.oldFile) {
    number(file.oldFile->volume);
    number(file.oldFile->file);
  } else {
    text += "- - ";
  }
  number(file.newFileName.size());
  text += file.newFileName + "\n";
}

std::optional<ReplacedPairFile> TakeFile(std::string_view& text) {
  ReplacedPairFile file;
  if (!TakeNumber(text, file.newFile.volume, ' ') || !TakeNumber(text, file.newFile.file, ' ')) {
    return std::nullopt;
  }
  // The dashes cannot be mistaken for an identity, since from_chars accepts no minus sign for an
  // unsigned number.
  if (!TakeWord(text, "- - ")) {
    safe_output::FileIdentity old{};
    if (!TakeNumber(text, old.volume, ' ') || !TakeNumber(text, old.file, ' ')) return std::nullopt;
    file.oldFile = old;
  }
  unsigned long long length = 0;
  // A length below the size of the rest keeps text[length] inside the view: for "5 a.tmp\n" six
  // bytes are left after the number, and text[5] is the line end.
  if (!TakeNumber(text, length, ' ') || length == 0 || length >= text.size() || text[length] != '\n') {
    return std::nullopt;
  }
  file.newFileName = std::string(text.substr(0, length));
  text.remove_prefix(length + 1);
  return file;
}

}  // namespace

std::string ReplacementRecordPathOf(const std::string& stringFilePath) {
  return stringFilePath + ".quillmend-replacing";
}

std::string RecordText(const ReplacementRecord& record) {
  std::string text(kHeading);
  for (const ReplacedPairFile& file : record) AppendFile(text, file);
  return text;
}

std::optional<ReplacementRecord> ParseRecordText(const std::string& text) {
  std::string_view rest(text);
  if (!TakeWord(rest, kHeading)) return std::nullopt;
  ReplacementRecord record;
  for (ReplacedPairFile& file : record) {
    auto taken = TakeFile(rest);
    if (!taken) return std::nullopt;
    file = std::move(*taken);
  }
  if (!rest.empty()) return std::nullopt;
  return record;
}

}  // namespace quillmend
