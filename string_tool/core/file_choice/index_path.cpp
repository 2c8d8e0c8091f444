/*
 * Derives the path by text position alone, without asking the disk.
 */
#include "index_path.h"

std::string DeriveIndexPath(std::string_view stringFilePath) {
  constexpr std::string_view extension = "idx";
  const std::size_t nameStart = stringFilePath.find_last_of("\\/") + 1;  // 0 when no folder
  const std::size_t dot = stringFilePath.find_last_of('.');
  // In my.dir\strings the dot is at 2 and the name starts at 7.
  if (dot == std::string_view::npos || dot < nameStart) {
    return std::string(stringFilePath) + "." + std::string(extension);
  }
  std::string indexPath(stringFilePath);
  // replace clamps its count, so a name ending in "." just gains "idx".
  indexPath.replace(dot + 1, extension.size(), extension);
  return indexPath;
}
