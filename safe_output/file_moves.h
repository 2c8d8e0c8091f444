// Durable renames and removals for a program that moves files of its own.
#pragma once

#include <string>

namespace safe_output {

// Renames `from` over `to` in one step (replacing a file there) and makes the
// rename durable before returning.
bool MoveDurably(const std::string& from, const std::string& to);

// Removes a file; false when it is still there.
bool RemoveFile(const std::string& path);

}  // namespace safe_output
