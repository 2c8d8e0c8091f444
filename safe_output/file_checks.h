// Questions to ask before an output replaces a file: is it one of the
// program's own inputs, may it be replaced at all, would it change.
#pragma once

#include <string>

namespace safe_output {

// Anything at the path, a dangling link included.
bool FileExists(const std::string& path);

// Both paths lead to one and the same existing file, however they are
// spelled and whatever links lead there.
bool SameFile(const std::string& first, const std::string& second);

// An existing file that must not be replaced: read-only on Windows, without
// write permission (for its owner, or for this user) on POSIX systems.
bool IsReadOnlyFile(const std::string& path);

// Both files can be read and hold the same bytes.
bool SameContents(const std::string& first, const std::string& second);

}  // namespace safe_output
