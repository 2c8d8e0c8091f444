/*
 * Sorts the ways a Voxpak run can end and words them for the report. WindowsRunEnd and
 * TimedOutRunEnd store only a fragment in the reason, and VoxpakMessageForReport sets it into a
 * sentence, so a fragment carries no full stop of its own.
 */
#include "voxpak_run_end.h"

#include <cstdio>

#include "batch_findings.h"

namespace quillmend {
namespace {

struct LoaderStatus {
  std::uint32_t code;
  const char* meaning;
};

// The statuses with which the Windows loader ends a process that it could
// not start.
constexpr LoaderStatus kLoaderStatuses[] = {
    {0xC0000135, "a library it needs was not found"},
    {0xC0000138, "a library it needs lacks an operation it imports by number"},
    {0xC0000139, "a library it needs lacks an operation it imports"},
    {0xC0000142, "a library it needs failed to start"},
    {0xC000007B, "it or a library it needs is not a valid program for this system"},
};

// "0x", eight digits and the NUL take 11 of the 16 characters.
std::string Hex(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

VoxpakRunEnd WindowsRunEnd(std::uint32_t exitCode) {
  // The default value is Exited with no reason, so an exit code of 1 leaves the explanation to
  // Voxpak's messages.
  if (exitCode < 0x80000000u) return {};
  for (const LoaderStatus& status : kLoaderStatuses) {
    if (status.code == exitCode) {
      return {VoxpakRunEnd::Kind::NotStarted,
              "the system's loader ended it with status " + Hex(exitCode) + ", " + status.meaning};
    }
  }
  // Reached when no loader status matched: 0xC0000005 becomes "exception code 0xC0000005".
  return {VoxpakRunEnd::Kind::Crashed, "exception code " + Hex(exitCode)};
}

VoxpakRunEnd TimedOutRunEnd(unsigned seconds) {
  return {VoxpakRunEnd::Kind::TimedOut,
          std::to_string(seconds) + (seconds == 1 ? " second" : " seconds")};
}

std::string VoxpakMessageForReport(const std::string& messages, const VoxpakRunEnd& end) {
  switch (end.kind) {
    case VoxpakRunEnd::Kind::NotStarted:
      return "Voxpak could not start: " + end.reason + ".";
    case VoxpakRunEnd::Kind::Crashed:
      return "Voxpak ended abnormally (" + end.reason + ").";
    case VoxpakRunEnd::Kind::TimedOut:
      return "Voxpak did not end within " + end.reason + " and was stopped.";
    // The only kind that uses the messages; the others have returned by now.
    case VoxpakRunEnd::Kind::Exited:
      break;
  }
  return OneLineVoxpakMessage(messages);
}

}  // namespace quillmend
