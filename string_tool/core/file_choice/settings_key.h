// The per-user settings key of the program, below the current user's root.
#pragma once

#include <string>
#include <string_view>

// "Software\Tallowmere\Duneloft", followed by "\" and the subkey unless the
// subkey is empty.
std::string SettingsKeyPath(std::string_view subkey);
