/*
 * Derives a clip's name from the text of the wave's name alone, without looking at the disk.
 */
#include "expected_clip_name.h"

#include <algorithm>

namespace quillmend {
namespace {

constexpr std::string_view kWaveExtension = ".wav";
constexpr std::string_view kClipExtension = ".lh";

// Works without the C locale; bytes outside A to Z pass unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsInWaveExtension(std::string_view name) {
  // The length test comes first, since a shorter name would put the start of the comparison before
  // its first character.
  return name.size() >= kWaveExtension.size() &&
         std::equal(kWaveExtension.begin(), kWaveExtension.end(),
                    name.end() - static_cast<std::ptrdiff_t>(kWaveExtension.size()),
                    [](char expected, char c) { return expected == LowerAscii(c); });
}

}  // namespace

std::string ExpectedClipName(std::string_view waveName) {
  if (EndsInWaveExtension(waveName)) {
    waveName.remove_suffix(kWaveExtension.size());
  }
  std::string clipName(waveName);
  clipName += kClipExtension;
  return clipName;
}

}  // namespace quillmend
