#include "run_command_line.h"

#include "command_line.h"
#include "compress_command.h"
#include "conversion_commands.h"
#include "voxpak_runs.h"
#include "windows_names.h"

namespace quillmend::cli {
namespace {

CommandOutcome Run(const Command& command) {
  CommandOutcome outcome;
  switch (command.action) {
    case Action::Help:
      outcome.standardOutput = UsageText();
      return outcome;
    case Action::Version:
      outcome.standardOutput = VersionText();
      return outcome;
    case Action::Export:
      return ExportCommand(command.files[0], command.files[1], command.force);
    case Action::Import:
      return ImportCommand(command.files[0], command.files[1], command.force, command.encoding);
    case Action::Compress:
      return CompressCommand(command.files, {command.jobs.value_or(runs::ParallelRunCount()),
                                             command.timeoutSeconds});
  }
  return outcome;
}

}  // namespace

CommandOutcome RunCommandLine(const std::vector<std::string>& arguments) {
  const auto parsed = ParseCommandLine(arguments);
  if (const auto* fault = std::get_if<UsageError>(&parsed)) {
    CommandOutcome outcome;
    outcome.exitStatus = kUsageError;
    outcome.standardError = "quillmend: " + fault->text + "\n" + std::string(SynopsisText());
    return outcome;
  }
  const Command& command = std::get<Command>(parsed);
  // Such a name would be read or written as another file; nothing is done.
  for (const std::string& file : command.files) {
    if (safe_output::SystemWouldRename(file)) {
      CommandOutcome outcome;
      outcome.exitStatus = kNotAllConverted;
      AppendLines(outcome.standardError,
                  file + ": Windows drops a dot or space at the end of a name, so it can't be used.");
      return outcome;
    }
  }
  return Run(command);
}

}  // namespace quillmend::cli
