/*
 * Expands file patterns in an argument list on Windows and copies the list unchanged elsewhere.
 * ExpandWildcards passes each pattern to FilesMatching, which returns sorted bare names, and puts
 * the typed folder part back in front of them.
 */
#include "wildcards.h"

#include <algorithm>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace windows_names {

namespace {

#ifdef _WIN32
constexpr bool kExpandsPatterns = true;
#else
constexpr bool kExpandsPatterns = false;
#endif

bool IsPattern(std::string_view argument) {
  return !argument.starts_with('-') && argument.find_first_of("*?") != std::string_view::npos;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names that differ only in ASCII case count as equal here, so their order among themselves is not
// fixed.
bool BeforeInEitherCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// The names of the files that the pattern matches, sorted.
std::vector<std::string> FilesMatching(const std::string& pattern) {
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // The empty list makes ExpandWildcards keep the pattern as typed.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
#else
  static_cast<void>(pattern);
#endif
  std::sort(names.begin(), names.end(), BeforeInEitherCase);
  return names;
}

}  // namespace

std::vector<std::string> ExpandWildcards(std::span<const char* const> arguments) {
  std::vector<std::string> expanded;
  for (const char* argument : arguments) {
    const std::string text = argument;
    if (!kExpandsPatterns || !IsPattern(text)) {
      expanded.push_back(text);
      continue;
    }
    const std::vector<std::string> names = FilesMatching(text);
    if (names.empty()) {
      expanded.push_back(text);
      continue;
    }
    // The folder part as typed: up to the last separator, or a drive's colon.
    const std::size_t cut = text.find_last_of("/\\:");
    // The search returns names without their folder. "C:*.wav" is cut after the colon and gives
    // "C:" plus each name; "*.wav" has no separator and gets an empty prefix.
    const std::string folder = cut == std::string::npos ? "" : text.substr(0, cut + 1);
    for (const std::string& name : names) expanded.push_back(folder + name);
  }
  return expanded;
}

}  // namespace windows_names
