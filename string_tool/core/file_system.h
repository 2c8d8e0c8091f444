#pragma once
// The two file system calls the pair replacement needs, with paths in the
// system's 8-bit code page. The only platform-specific code of the core.

#include <string>

namespace quillmend {

bool PathExists(const std::string& path);

// Renames `from` to `to`, replacing any file at `to` in one step.
bool MovePathOver(const std::string& from, const std::string& to);

}  // namespace quillmend
