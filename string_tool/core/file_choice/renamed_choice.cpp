/*
 * Judges a chosen path by how it ends and builds the refusal text. The batch check joins folder
 * and name and hands each path to the single-file check until one is refused.
 */
#include "renamed_choice.h"

#include "chosen_folder.h"
#include "system_error.h"
#include "windows_names.h"

namespace quillmend {

bool WindowsWouldRename(const std::string& path) { return windows_names::EndsInDotOrSpace(path); }

std::string RenamedNameReason() { return std::string(windows_names::kTrailingDotOrSpaceReason) + "."; }

std::optional<std::string> RefuseChosenPath(const std::string& path) {
  if (!WindowsWouldRename(path)) return std::nullopt;
  // Code 0 adds no system reason, since no system call has failed here.
  return ErrorMessage("The chosen file can't be used.", path, 0) + "\r\n" + RenamedNameReason();
}

std::optional<std::string> RefuseChosenWaves(const WaveSelection& selection) {
  // The one-file form's folder ends in two separators; the message shows one.
  const std::string folder = WithOneTrailingSeparator(selection.batchFolder);
  for (const std::string& name : selection.names) {
    if (auto refusal = RefuseChosenPath(folder + name)) return refusal;
  }
  // An empty selection also ends here, unrefused.
  return std::nullopt;
}

}  // namespace quillmend
