// A check that tests put in front of the renames and removals that the
// library makes, so that a failing call, or a process stopped right before a
// call, can be reproduced at any step. Without a check every call goes ahead.
#pragma once

#include <functional>
#include <string>

namespace safe_output {

enum class FileCall { kRename, kRemove };

// Gets the call and the path it makes (a rename's new name, a removal's
// file); a call for which it returns false fails as the system's would,
// without being made.
using FileCallCheck = std::function<bool(FileCall call, const std::string& path)>;

// Replaces the check; an empty one lets every call go ahead.
void SetFileCallCheck(FileCallCheck check);

// Asked by the system-call layer before each such call.
bool FileCallAllowed(FileCall call, const std::string& path);

}  // namespace safe_output
