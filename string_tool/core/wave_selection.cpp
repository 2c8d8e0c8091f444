#include "wave_selection.h"

#include <algorithm>

namespace quillmend {
namespace {

// The text up to the first NUL, or to the end of the view.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

WaveSelection ReadWaveSelection(std::string_view buffer, std::size_t firstNameOffset) {
  const std::size_t offset = std::min(firstNameOffset, buffer.size());
  WaveSelection selection;
  selection.batchFolder = std::string(UpToNul(buffer.substr(0, offset))) + "\\";
  std::string_view rest = buffer.substr(offset);
  for (std::string_view name = UpToNul(rest); !name.empty(); name = UpToNul(rest)) {
    selection.names.emplace_back(name);
    rest.remove_prefix(std::min(name.size() + 1, rest.size()));
  }
  return selection;
}

}  // namespace quillmend
