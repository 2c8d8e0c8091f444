// The folder of a path chosen in a file dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first fileNameOffset characters of the path, that is everything before
// the file name that the dialog reports at that offset; it ends in the "\"
// before the name (C:\data\strings.wch -> C:\data\, C:\s.wch -> C:\). An
// offset past the end takes the whole path.
std::string FolderOfChosenPath(std::string_view chosenPath, std::size_t fileNameOffset);

// The folder with one "\" at its end where it has several (D:\sounds\\, the
// batch folder of a single chosen file, gives D:\sounds\).
std::string WithOneTrailingSeparator(std::string folder);
