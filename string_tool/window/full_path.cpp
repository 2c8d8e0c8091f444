/*
 * Sizes the buffer with one GetFullPathNameA call and fills it with another.
 */
#include "full_path.h"

#include <windows.h>

std::string FullPath(const std::string& path) {
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    return path;
  }
  std::string full(size, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  // A successful length excludes the terminator, so it stays below size.
  if (length == 0 || length >= size) {
    return path;
  }
  full.resize(length);
  return full;
}
