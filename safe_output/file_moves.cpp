#include "file_moves.h"

#include "system_calls.h"

namespace safe_output {

bool MoveDurably(const std::string& from, const std::string& to) { return system::MoveOver(from, to); }

bool RemoveFile(const std::string& path) { return system::Remove(path) || !system::Exists(path); }

}  // namespace safe_output
