/*
 * Takes the arguments of one command to its outcome: what goes to each stream and the exit status.
 * Parsing comes first, then a check of the file names, and only then does the chosen command run,
 * so a usage error or a refused name ends the work before an export, import or compression begins.
 * The outcome is returned, not printed here.
 */
#include "run_command_line.h"

#include "command_line.h"
#include "compress_command.h"
#include "conversion_commands.h"
#include "voxpak_runs.h"
#include "windows_names.h"

namespace quillmend::cli {

CommandOutcome NameRefused(const std::string& name, const char* reason) {
  CommandOutcome outcome;
  outcome.exitStatus = kNotAllConverted;
  AppendLines(outcome.standardError, std::string("Can't use the name ").append(name).append(": ").append(reason));
  return outcome;
}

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
      // Both names are taken by position, string file first and listing second, so the command
      // must already hold two files; the import below takes them the other way round.
      return ExportCommand(command.files[0], command.files[1], command.force);
    case Action::Import:
      return ImportCommand(command.files[0], command.files[1], command.force, command.encoding);
    case Action::Compress:
      // Without a job count from the user, the number of runs at once comes from ParallelRunCount.
      return CompressCommand(command.files, {command.jobs.value_or(runs::ParallelRunCount()),
                                             command.timeoutSeconds, command.convert});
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
    if (windows_names::SystemWouldRename(file)) {
      return NameRefused(file, windows_names::kTrailingDotOrSpaceReason);
    }
  }
  return Run(command);
}

}  // namespace quillmend::cli
