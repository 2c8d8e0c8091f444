// File dialog choices whose names Windows would change are refused, naming
// the file as the user would find it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "renamed_choice.h"

namespace {

using quillmend::RefuseChosenPath;
using quillmend::RefuseChosenWaves;
using quillmend::WaveSelection;

// Builds the whole expected message, with the path unchanged on its middle line. It returns an
// optional so that it compares directly with the results, where nullopt means that the choice can
// be used.
std::optional<std::string> Refusal(const std::string& path) {
  return "The chosen file can't be used.\r\n" + path + "\r\nWindows drops a dot or space at the end of a name.";
}

// A dot at the end of a folder's name is refused as well, but a space there is not, and neither is
// a folder part that is only ".".
TEST(RefuseChosenPath, RefusesADotOrSpaceThatWindowsWouldDrop) {
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {"C:\\data\\strings.wch", false},
      {"C:\\data\\strings.wch.", true},
      {"C:\\data\\list.txt ", true},
      {"C:\\data.\\list.txt", true},
      {"C:\\my data \\list one.txt", false},
      {"C:\\data\\.\\list.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefuseChosenPath(c.path), c.refused ? Refusal(c.path) : std::nullopt) << c.path;
  }
}

// The message joins folder and name with a single separator, so "D:\\s\\\\" and "a.wav." give
// "D:\\s\\a.wav.". If the folder is at fault, its first wave is named.
TEST(RefuseChosenWaves, NamesTheFirstWaveThatWindowsWouldOpenAsAnother) {
  const struct {
    const char* what;
    WaveSelection selection;
    std::optional<std::string> refusal;
  } cases[] = {
      {"several files, all usable", {"D:\\s\\", {"a.wav", "b c.wav"}}, std::nullopt},
      {"several files, two refused", {"D:\\s\\", {"a.wav", "b.wav ", "c.wav."}}, Refusal("D:\\s\\b.wav ")},
      {"the one-file form", {"D:\\s\\\\", {"a.wav."}}, Refusal("D:\\s\\a.wav.")},
      {"a folder ending in a dot", {"D:\\s.\\", {"a.wav", "b.wav"}}, Refusal("D:\\s.\\a.wav")},
      {"a drive's root", {"C:\\\\", {"a.wav"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefuseChosenWaves(c.selection), c.refusal) << c.what;
  }
}

}  // namespace
