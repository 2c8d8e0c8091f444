/*
 * Formats the code as an int, so 0xFFFFFFFF reads -1.
 */
#include "file_dialog_error.h"

std::string FileOpenError(unsigned long code) {
  return "File open error# " + std::to_string(static_cast<int>(code));
}
