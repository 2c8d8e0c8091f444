/*
 * Builds the key path; an empty subkey leaves no trailing backslash.
 */
#include "settings_key.h"

std::string SettingsKeyPath(std::string_view subkey) {
  std::string path = "Software\\Tallowmere\\Duneloft";
  if (!subkey.empty()) {
    path += '\\';
    path += subkey;
  }
  return path;
}
