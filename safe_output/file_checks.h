// Questions to ask before an output replaces a file: is it one of the
// program's own inputs, may it be replaced at all, would it change.
#pragma once

#include <optional>
#include <string>

#include "system_calls.h"

namespace safe_output {

// Anything at the path, a dangling link included.
bool FileExists(const std::string& path);

// Both paths lead to one and the same existing file, however they are
// spelled and whatever links lead there.
bool SameFile(const std::string& first, const std::string& second);

// As SameFile, or one name whether or not a file has it: spelled the same
// once made absolute, and on Windows without regard to case.
bool SameFileOrName(const std::string& first, const std::string& second);

// What identifies an existing file, however it is reached; the same after
// the file is renamed.
using FileIdentity = system::Identity;
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A symbolic link is at the name itself.
bool IsLink(const std::string& path);

// The path that an output named `path` is written to: the file that a link
// at that name leads to, else the path itself.
std::string WrittenPathOf(const std::string& path);

// An existing file that must not be replaced: read-only on Windows, without
// write permission (for its owner, or for this user) on POSIX systems.
bool IsReadOnlyFile(const std::string& path);

// Both files can be read and hold the same bytes.
bool SameContents(const std::string& first, const std::string& second);

}  // namespace safe_output
