/*
 * Thin wrappers over the system layer, with a folder lock that lasts as long as its object.
 */
#include "file_moves.h"

#include "system_calls.h"

namespace safe_output {

bool MoveDurably(const std::string& from, const std::string& to) { return system::MoveOver(from, to); }

// A path with nothing there counts as removed.
bool RemoveFile(const std::string& path) { return system::Remove(path) || !system::Exists(path); }

FolderMovesLock::FolderMovesLock(const std::string& pathInFolder)
    : held_(system::LockFolder(std::string(FolderOf(pathInFolder)))) {}

FolderMovesLock::~FolderMovesLock() { system::UnlockFolder(held_); }

}  // namespace safe_output
