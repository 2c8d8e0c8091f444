// Durable renames and removals for a program that moves files of its own.
#pragma once

#include <cstdint>
#include <string>

namespace safe_output {

// Renames `from` over `to` in one step (replacing a file there) and makes the
// rename durable before returning.
bool MoveDurably(const std::string& from, const std::string& to);

// Removes a file; false when it is still there.
bool RemoveFile(const std::string& path);

// Held while one run moves several files of a folder into place, so that
// another process (or thread) doing the same in that folder waits instead of
// mixing its moves with ours. Held from construction to destruction; a
// holder that ends without releasing it does not block the others.
class FolderMovesLock {
 public:
  explicit FolderMovesLock(const std::string& pathInFolder);
  ~FolderMovesLock();
  FolderMovesLock(const FolderMovesLock&) = delete;
  FolderMovesLock& operator=(const FolderMovesLock&) = delete;

 private:
  std::intptr_t held_;
};

}  // namespace safe_output
