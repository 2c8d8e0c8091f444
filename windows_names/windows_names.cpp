/*
 * Finds names that Windows would alter: by dropping trailing characters, checked part by part on
 * the path text, or by converting arguments to the code page, checked against the original wide
 * command line.
 */
#include "windows_names.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace windows_names {

bool EndsInDotOrSpace(std::string_view path) {
  if (path.starts_with("\\\\?\\")) return false;
  std::size_t start = 0;
  // A path ending in a separator yields an empty last part, so in "sounds \" the part "sounds " is
  // a folder and keeps its space.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    const bool isLast = end == path.size();
    if (!part.empty() && part != "." && part != ".." &&
        (part.back() == '.' || (isLast && part.back() == ' '))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

#ifdef _WIN32

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The size includes the closing NUL: 1 means empty text, 0 a failed conversion.
  if (size <= 1) return "";
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
  converted.resize(static_cast<std::size_t>(size - 1));
  return converted;
}

}  // namespace

std::optional<std::string> ArgumentOutsideCodePage() {
  if (GetACP() == CP_UTF8) return std::nullopt;
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return std::nullopt;
  std::optional<std::string> lost;
  for (int i = 1; i < count && !lost; ++i) {
    BOOL replaced = FALSE;
    // With no output buffer this only measures and sets the flag. Without WC_NO_BEST_FIT_CHARS, a
    // character swapped for a similar one would not count as lost.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, arguments[i], -1, nullptr, 0, nullptr, &replaced);
    if (replaced) lost = Utf8(arguments[i]);
  }
  LocalFree(arguments);
  return lost;
}

#else

std::optional<std::string> ArgumentOutsideCodePage() { return std::nullopt; }

#endif

}  // namespace windows_names
