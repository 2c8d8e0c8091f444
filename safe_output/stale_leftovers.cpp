#include "stale_leftovers.h"

#include "leftover_name.h"
#include "system_calls.h"

namespace safe_output {

void RemoveStaleLeftovers(const std::string& target) {
  const std::string folder(FolderOf(target));
  const std::string_view targetName = FileNameOf(target);
  const unsigned long self = system::CurrentProcessId();
  for (const std::string& name : system::NamesIn(folder)) {
    const auto writer = WriterOfLeftover(name, targetName);
    // A name of our own process may belong to a file being written right now.
    if (!writer || *writer == self || system::ProcessMayBeRunning(*writer)) continue;
    (void)system::RemoveIfNotHeld(folder + name);
  }
}

}  // namespace safe_output
