#include "file_checks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "system_calls.h"

namespace safe_output {

bool FileExists(const std::string& path) { return system::Exists(path); }

bool SameFile(const std::string& first, const std::string& second) {
  const auto firstIdentity = system::IdentityOf(first);
  // Two paths that lead nowhere give two empty optionals, which compare equal; the first test
  // keeps them from counting as one file.
  return firstIdentity && firstIdentity == system::IdentityOf(second);
}

bool SameFileOrName(const std::string& first, const std::string& second) {
  return system::SameName(first, second) || SameFile(first, second);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) { return system::IdentityOf(path); }

bool IsLink(const std::string& path) { return system::IsLink(path); }

std::string WrittenPathOf(const std::string& path) { return system::LinkedFile(path).value_or(path); }

bool IsReadOnlyFile(const std::string& path) { return system::IsReadOnly(path); }

bool SameContents(const std::string& first, const std::string& second) {
  using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
  Stream a(std::fopen(first.c_str(), "rb"), std::fclose);
  Stream b(std::fopen(second.c_str(), "rb"), std::fclose);
  if (a == nullptr || b == nullptr) return false;
  std::array<char, 16384> bytesOfA;
  std::array<char, 16384> bytesOfB;
  for (;;) {
    const std::size_t readA = std::fread(bytesOfA.data(), 1, bytesOfA.size(), a.get());
    const std::size_t readB = std::fread(bytesOfB.data(), 1, bytesOfB.size(), b.get());
    if (readA != readB || !std::equal(bytesOfA.begin(), bytesOfA.begin() + readA, bytesOfB.begin())) {
      return false;
    }
    // A short read is the end of the file or an error, and ferror tells which.
    if (readA < bytesOfA.size()) return std::ferror(a.get()) == 0 && std::ferror(b.get()) == 0;
  }
}

}  // namespace safe_output
