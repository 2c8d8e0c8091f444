/*
 * Reads and writes registry values under HKEY_CURRENT_USER, opening the key for each call and
 * closing it before returning. Opening creates a missing key, so a first read finds an empty key
 * instead of failing.
 */
#include "settings_store.h"

#include <cstring>

#include "settings_key.h"

namespace {

// Texts read back must fit the 256-byte areas the program keeps them in.
constexpr DWORD kTextArea = 256;

HKEY OpenSettingsKey(const char* subkey, REGSAM access) {
  HKEY key = nullptr;
  const std::string path = SettingsKeyPath(subkey);
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

int WriteSetting(const char* subkey, const char* valueName, const void* data, DWORD type) {
  // The terminating NUL counts: "abc" is stored as 4 bytes.
  const DWORD size = type == REG_SZ ? static_cast<DWORD>(std::strlen(static_cast<const char*>(data)) + 1)
                                    : 4;
  if (HKEY key = OpenSettingsKey(subkey, KEY_WRITE)) {
    RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  return 1;
}

int ReadSetting(const char* subkey, const char* valueName, std::string& text) {
  HKEY key = OpenSettingsKey(subkey, KEY_ALL_ACCESS);
  if (key == nullptr) {
    return 0;
  }
  char area[kTextArea];
  DWORD size = sizeof area;
  DWORD type = REG_NONE;
  // A value larger than the 256 bytes makes the query fail, so text keeps what it held.
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(area), &size) ==
          ERROR_SUCCESS &&
      IsTextType(type)) {
    // A stored text need not count its terminating NUL in its size.
    const std::size_t length = strnlen(area, size);
    // With no NUL in 256 bytes strnlen gives 256 and the value is passed over; 255 characters
    // still fit.
    if (length < kTextArea) {
      text.assign(area, length);
    }
  }
  RegCloseKey(key);
  return 1;
}
