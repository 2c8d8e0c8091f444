// The text that reports a failed file dialog, the same for every dialog.
#pragma once

#include <string>

// "File open error# <code>", with the dialog's extended error code in decimal.
std::string FileOpenError(unsigned long code);
