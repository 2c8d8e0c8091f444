// The program's settings in the per-user registry, below
// HKEY_CURRENT_USER\Software\Tallowmere\Duneloft.
#pragma once

#include <windows.h>

#include <string>

// The program's values, all in its subkey "Paths": the folder of the last
// string file or text listing chosen, and the folder of the last batch.
inline constexpr char kPathsSubkey[] = "Paths";
inline constexpr char kChosenFileFolderValue[] = "Campaign";
inline constexpr char kBatchFolderValue[] = "Waves";

// Stores a value under the subkey ("" for the program's own key). For REG_SZ
// the data is a NUL-terminated text, for any other type 4 bytes. Returns 1:
// a setting that can't be stored is not worth bothering the user with.
int WriteSetting(const char* subkey, const char* valueName, const void* data, DWORD type);

// Reads a text value, creating the key when it is missing. Returns 1 when the
// key could be opened, else 0. A value that is absent, not a text, or longer
// than 255 characters leaves `text` as it was.
int ReadSetting(const char* subkey, const char* valueName, std::string& text);
