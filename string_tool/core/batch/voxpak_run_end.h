// How a Voxpak run ended, as far as the batch's report cares: on its own
// (then its messages say what became of the file), refused by the system's
// loader before it ran, ended abnormally by a crash, or stopped because it
// took longer than allowed.
#pragma once

#include <cstdint>
#include <string>

namespace quillmend {

struct VoxpakRunEnd {
  enum class Kind { Exited, NotStarted, Crashed, TimedOut };
  Kind kind = Kind::Exited;
  // NotStarted: the loader's reason; Crashed: the signal or exception code;
  // TimedOut: the time allowed. Empty for Exited.
  std::string reason;

  bool operator==(const VoxpakRunEnd&) const = default;
};

// A Windows process's exit code: codes of the error and warning severities
// (0x80000000 and above) are the system's statuses, not a program's exit
// status: the loader's statuses for a library or an import it could not
// find or start say that the run never started; any other such status is
// the exception that ended it.
VoxpakRunEnd WindowsRunEnd(std::uint32_t exitCode);

// A run stopped after `seconds` seconds.
VoxpakRunEnd TimedOutRunEnd(unsigned seconds);

// The one line that the report gives for a run that left no clip: Voxpak's
// own messages (see OneLineVoxpakMessage) when it ended on its own, else
// why it did not run or did not finish, in place of whatever it or the
// system wrote as it died.
std::string VoxpakMessageForReport(const std::string& messages, const VoxpakRunEnd& end);

}  // namespace quillmend
