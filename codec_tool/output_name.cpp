/*
 * Derives an output path purely from the input path's text: the mode picks the extension pair, and
 * a case-blind suffix test decides whether anything is stripped first.
 */
#include "output_name.h"

#include <algorithm>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HasExtension(std::string_view name, std::string_view extension) {
  // Without this check the subtraction below would wrap for a short name.
  if (name.size() < extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(),
                    [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

std::string OutputName(std::string_view inputName, Mode mode) {
  const std::string_view from = mode == Mode::kCompress ? ".wav" : ".lh";
  const std::string_view to = mode == Mode::kCompress ? ".lh" : ".wav";
  // Compressing "a.WAV" leaves "a", but "a.lh" stays whole and becomes "a.lh.lh".
  const std::string_view stem =
      HasExtension(inputName, from) ? inputName.substr(0, inputName.size() - from.size()) : inputName;
  std::string output;
  output.reserve(stem.size() + to.size());
  output.append(stem).append(to);
  return output;
}
