#include "wave_selection.h"

#include <algorithm>

namespace quillmend {
namespace {

// The text up to the first NUL, or to the end of the view.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// No file name holds a control character; one that does was never written
// by the dialog.
bool HoldsControlCharacter(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

}  // namespace

WaveSelection ReadWaveSelection(std::string_view buffer, std::size_t firstNameOffset) {
  const std::size_t offset = std::min(firstNameOffset, buffer.size());
  WaveSelection selection;
  selection.batchFolder = std::string(UpToNul(buffer.substr(0, offset))) + "\\";
  std::string_view rest = buffer.substr(offset);
  // One file: the offset points into its path, and only its NUL follows.
  if (offset > 0 && buffer[offset - 1] != '\0') {
    const std::string_view name = UpToNul(rest);
    if (!name.empty()) selection.names.emplace_back(name);
    selection.complete = name.size() < rest.size();
    return selection;
  }
  for (std::string_view name = UpToNul(rest); !name.empty(); name = UpToNul(rest)) {
    // A name that runs to the buffer's end has no NUL after it.
    if (name.size() == rest.size() || HoldsControlCharacter(name)) {
      selection.complete = false;
    }
    selection.names.emplace_back(name);
    rest.remove_prefix(std::min(name.size() + 1, rest.size()));
  }
  // The list ends with an empty name, which needs a NUL of its own.
  if (rest.empty()) {
    selection.complete = false;
  }
  return selection;
}

}  // namespace quillmend
