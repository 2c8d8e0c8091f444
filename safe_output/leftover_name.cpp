/*
 * Builds temporary names and reads process ids back out of them, working on strings alone without
 * touching the disk. TemporaryPathFor and WriterOfLeftover share the same marks and ending, so a
 * change to either form must be made in both. Parsing is strict because an id found here can lead
 * to the removal of the file.
 */
#include "leftover_name.h"

#include <charconv>

namespace safe_output {

namespace {

constexpr std::string_view kLongFormMark = ".~";
constexpr std::string_view kShortFormMark = "~";
constexpr std::string_view kEnding = ".tmp";

std::string Tag(unsigned long processId, unsigned sequence) {
  return std::to_string(processId) + "-" + std::to_string(sequence) + std::string(kEnding);
}

// "<digits>-<digits>.tmp" exactly: the process id.
std::optional<unsigned long> ProcessIdOfTag(std::string_view tag) {
  if (tag.size() <= kEnding.size() || !tag.ends_with(kEnding)) return std::nullopt;
  tag.remove_suffix(kEnding.size());
  const auto dash = tag.find('-');
  // Both sides of the first dash must hold something; a second dash fails the digit test below, so
  // 4312-0-1.tmp yields no id.
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == tag.size()) return std::nullopt;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (i != dash && (tag[i] < '0' || tag[i] > '9')) return std::nullopt;
  }
  unsigned long processId = 0;
  const auto [end, error] = std::from_chars(tag.data(), tag.data() + dash, processId);
  // The text before the dash is all digits by now, so only an id too large for unsigned long fails
  // here.
  if (error != std::errc() || end != tag.data() + dash) return std::nullopt;
  return processId;
}

bool IsSeparator(char c) {
#if defined(_WIN32)
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

std::string_view FolderOf(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

std::string_view FileNameOf(std::string_view path) { return path.substr(FolderOf(path).size()); }

std::optional<std::string> TemporaryPathFor(std::string_view target, unsigned long processId,
                                            unsigned sequence, const NameLimits& limits) {
  const std::string tag = Tag(processId, sequence);
  const std::string_view name = FileNameOf(target);
  // For radio1.lh and the tag 4312-0.tmp the name takes 9 + 2 + 10 = 21 characters. An empty name,
  // from a path that ends in a separator, gets the short form.
  if (!name.empty() &&
      name.size() + kLongFormMark.size() + tag.size() <= limits.longestName &&
      target.size() + kLongFormMark.size() + tag.size() <= limits.longestPath) {
    return std::string(target) + std::string(kLongFormMark) + tag;
  }
  std::string shortForm = std::string(FolderOf(target)) + std::string(kShortFormMark) + tag;
  if (shortForm.size() > limits.longestPath) return std::nullopt;
  return shortForm;
}

std::optional<unsigned long> WriterOfLeftover(std::string_view fileName,
                                              std::string_view targetFileName) {
  if (!targetFileName.empty() && fileName.size() > targetFileName.size() + kLongFormMark.size() &&
      fileName.starts_with(targetFileName) &&
      fileName.substr(targetFileName.size()).starts_with(kLongFormMark)) {
    return ProcessIdOfTag(fileName.substr(targetFileName.size() + kLongFormMark.size()));
  }
  // The short form does not carry the target's name, so a leftover of another target in the same
  // folder matches too.
  if (fileName.starts_with(kShortFormMark)) {
    return ProcessIdOfTag(fileName.substr(kShortFormMark.size()));
  }
  return std::nullopt;
}

}  // namespace safe_output
