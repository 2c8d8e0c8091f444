// The few system calls that the library needs, with the same meaning on both
// systems; one implementation each for POSIX and Win32. Paths are 8-bit
// strings as the programs get them (the ANSI code page on Windows).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "leftover_name.h"

namespace safe_output::system {

NameLimits Limits();
unsigned long CurrentProcessId();
// False only when the system says that no process of this id runs.
bool ProcessMayBeRunning(unsigned long processId);

enum class Creation { kCreated, kNameTaken, kFailed };
// Creates a new file for writing in binary mode, failing when anything, a
// dangling link included, has the name; links are never followed. While the
// stream is open, no other process can remove the file as a stale leftover.
Creation CreateExclusive(const std::string& path, std::FILE*& stream);
// Writes the stream's buffer and the file's data through to the disk.
bool FlushToDisk(std::FILE* stream);
// Gives the file behind the stream the permissions of the file at `model`.
void CopyPermissions(std::FILE* stream, const std::string& model);
// Renames `from` over `to` in one step, and makes the rename durable.
bool MoveOver(const std::string& from, const std::string& to);
// Removes a file of ours that no open stream holds any more; false when it
// is still held, or cannot be removed.
bool RemoveIfNotHeld(const std::string& path);
// Removes a file of ours. Neither removes a link, nor the file a link leads
// to: a link at one of our names was made by someone else.
bool Remove(const std::string& path);

// Waits until no other holder has the folder's lock and takes it; what it
// returns releases it. A lock that cannot be made gives -1, which releases
// nothing: the moves then go ahead unguarded, as before.
std::intptr_t LockFolder(const std::string& folder);
void UnlockFolder(std::intptr_t held);

// The names in a folder ("" for the current one).
std::vector<std::string> NamesIn(const std::string& folder);

bool Exists(const std::string& path);  // anything at all, a dangling link included
// A symbolic link (or another kind of redirection) at the name itself.
bool IsLink(const std::string& path);
// Where a link at `path` leads, followed to its end: the file that writing
// through the link must replace. nullopt when no link is at the name, or
// where it leads cannot be told.
std::optional<std::string> LinkedFile(const std::string& path);
// The two paths are one name in this system's eyes: spelled the same once
// made absolute, and on Windows without regard to case.
bool SameName(const std::string& first, const std::string& second);
bool IsFolder(const std::string& path);
// An existing file that this program may not replace: its read-only
// attribute (Windows), or no write permission for its owner or for us (POSIX).
bool IsReadOnly(const std::string& path);

// What identifies a file whatever the path spelling or links leading to it.
struct Identity {
  unsigned long long volume;
  unsigned long long file;
  bool operator==(const Identity&) const = default;
};
std::optional<Identity> IdentityOf(const std::string& path);

}  // namespace safe_output::system
