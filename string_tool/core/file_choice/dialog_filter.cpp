/*
 * Swaps each bar for a NUL; the length stays the same.
 */
#include "dialog_filter.h"

#include <algorithm>

std::string PrepareFilter(std::string_view filterText) {
  std::string filter(filterText);
  std::replace(filter.begin(), filter.end(), '|', '\0');
  return filter;
}
