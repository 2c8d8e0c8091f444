/*
 * Cuts the path with substr, which clamps too large a count.
 */
#include "chosen_folder.h"

std::string FolderOfChosenPath(std::string_view chosenPath, std::size_t fileNameOffset) {
  return std::string(chosenPath.substr(0, fileNameOffset));
}
