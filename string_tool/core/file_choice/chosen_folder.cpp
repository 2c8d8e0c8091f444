/*
 * Cuts and trims folder paths as plain text.
 */
#include "chosen_folder.h"

std::string FolderOfChosenPath(std::string_view chosenPath, std::size_t fileNameOffset) {
  return std::string(chosenPath.substr(0, fileNameOffset));
}

// Drops one separator while two end the folder.
std::string WithOneTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.ends_with("\\\\")) folder.pop_back();
  return folder;
}
