/*
 * Scans a path part by part, stopping at the first that Windows would shorten.
 */
#include "windows_names.h"

#include <algorithm>

namespace safe_output {

bool EndsInDotOrSpace(std::string_view path) {
  if (path.starts_with("\\\\?\\")) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Past the last separator, npos becomes path.size(), ending the loop after this part.
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    // "a//b" yields an empty part, on which back() is undefined.
    if (!part.empty() && part != "." && part != ".." && (part.back() == '.' || part.back() == ' ')) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace safe_output
