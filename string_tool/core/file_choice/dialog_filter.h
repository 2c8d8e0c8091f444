// File dialog filters are written with "|" between their parts and handed to
// the dialog with NUL bytes in their place.
#pragma once

#include <string>
#include <string_view>

// "Text wch File|*.txt||" -> "Text wch File\0*.txt\0\0": a description, a
// pattern and the empty string that ends the list. The result's own
// terminator follows the last NUL.
std::string PrepareFilter(std::string_view filterText);
