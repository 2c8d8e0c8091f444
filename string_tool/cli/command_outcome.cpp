/*
 * Appends text to an output string, dropping the CR of each CR LF and keeping a lone CR.
 */
#include "command_outcome.h"

namespace quillmend::cli {

void AppendLines(std::string& stream, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    stream += text[i];
  }
  if (stream.empty() || stream.back() != '\n') stream += '\n';
}

}  // namespace quillmend::cli
