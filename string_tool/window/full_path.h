// A path as the user should read it: full, with its separators tidied.
#pragma once

#include <string>

// The system's full form of the path (D:\sounds\\a.wav -> D:\sounds\a.wav);
// the path itself when the system can't tell.
std::string FullPath(const std::string& path);
