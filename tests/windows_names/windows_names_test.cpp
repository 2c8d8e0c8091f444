// Which names Windows would open as another name.
#include "windows_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace windows_names {
namespace {

TEST(WindowsNames, FindsTheDotsAndSpacesThatTheSystemWouldDrop) {
  const struct {
    std::string_view path;
    bool refused;
  } cases[] = {
      {"clip.wav", false},
      {"clip.wav.", true},
      {"clip.wav ", true},
      {"C:\\sounds\\clip.wav.", true},
      {"C:\\sounds.\\clip.wav", true},
      {"sounds /clip.wav", false},  // a folder keeps its space
      {"sounds \\", false},
      {"sounds.\\", true},
      {"C:\\my sounds\\clip one.wav", false},
      {".\\clip.wav", false},
      {"..\\sounds\\clip.wav", false},
      {"C:\\w\\\\a.wav", false},  // an empty part is not a name
      {"sounds\\", false},
      {"\\\\?\\C:\\sounds\\clip.wav.", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsInDotOrSpace(c.path), c.refused) << c.path;
  }
}

}  // namespace
}  // namespace windows_names
