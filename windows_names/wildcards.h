// File name patterns in the programs' arguments. A Unix shell replaces
// "*.wav" by the matching names before a program starts; Windows' prompt
// hands the pattern over as it was typed, so the programs expand it
// themselves there.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace windows_names {

// The arguments with each one that holds '*' or '?' and does not begin with
// '-' replaced, on Windows, by the files (not folders) that it matches in its
// folder: the folder part as typed, then each name, in the order of their
// names with ASCII letters compared in either case. A pattern that matches
// no file stays as it is, so that the program names it as a file it cannot
// open. Elsewhere the arguments come back as they are.
std::vector<std::string> ExpandWildcards(std::span<const char* const> arguments);

}  // namespace windows_names
