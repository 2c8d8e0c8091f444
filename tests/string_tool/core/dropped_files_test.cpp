// Which files dropped on the window are used, and for what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropped_files.h"

namespace {

using quillmend::DroppedFiles;
using quillmend::ReadDroppedFiles;
using Kind = DroppedFiles::Kind;

TEST(ReadDroppedFiles, TakesOneStringFileOrTextListingOrOnlyWaves) {
  const struct {
    const char* what;
    std::vector<std::string> paths;
    Kind kind;
    // For an accepted file this is the path to use, so Strings.IDX becomes Strings.wch with its
    // base name unchanged. For a refusal it is the path to blame: the first of a pair, or among
    // waves the first that does not fit, so a.wav with s.txt gives s.txt.
    std::string path;
  } cases[] = {
      {"string file", {"C:\\d\\strings.wch"}, Kind::StringFile, "C:\\d\\strings.wch"},
      {"its index stands for it", {"C:\\d\\Strings.IDX"}, Kind::StringFile, "C:\\d\\Strings.wch"},
      {"text listing", {"C:\\d e\\list.TXT"}, Kind::TextListing, "C:\\d e\\list.TXT"},
      {"a dot in a folder only", {"C:\\d.wch\\strings"}, Kind::Refused, "C:\\d.wch\\strings"},
      {"another kind", {"C:\\d\\notes.doc"}, Kind::Refused, "C:\\d\\notes.doc"},
      {"a pair is one string file too many", {"C:\\d\\s.wch", "C:\\d\\s.idx"}, Kind::Refused,
       "C:\\d\\s.wch"},
      {"waves with something else", {"C:\\d\\a.wav", "C:\\d\\s.txt"}, Kind::Refused, "C:\\d\\s.txt"},
      {"an unknown file among waves", {"C:\\d\\a.wav", "C:\\d\\b.mp3"}, Kind::Refused,
       "C:\\d\\b.mp3"},
      {"waves of two folders", {"C:\\d\\a.wav", "C:\\e\\b.wav"}, Kind::Refused, "C:\\e\\b.wav"},
      {"waves of a folder and its subfolder", {"C:\\d\\a.wav", "C:\\d\\e\\b.wav"}, Kind::Refused,
       "C:\\d\\e\\b.wav"},
  };
  for (const auto& c : cases) {
    const DroppedFiles drop = ReadDroppedFiles(c.paths);
    EXPECT_EQ(drop.kind, c.kind) << c.what;
    EXPECT_EQ(drop.path, c.path) << c.what;
    // A refusal text has to be there exactly when the drop is refused.
    EXPECT_EQ(drop.refusal.empty(), c.kind != Kind::Refused) << c.what;
  }
}

// The names are neither sorted nor changed in case: b.wav stays ahead of A.WAV. The folder keeps
// its closing backslash, so folder and name can simply be joined.
TEST(ReadDroppedFiles, GivesTheWavesFolderAndNamesInDropOrder) {
  const DroppedFiles drop =
      ReadDroppedFiles({"D:\\my sounds\\b.wav", "D:\\my sounds\\A.WAV", "D:\\my sounds\\c d.wav"});
  // Stops here on any other kind, since the wave fields checked below belong to this one.
  ASSERT_EQ(drop.kind, Kind::WaveFiles);
  EXPECT_EQ(drop.waves.batchFolder, "D:\\my sounds\\");
  EXPECT_EQ(drop.waves.names, (std::vector<std::string>{"b.wav", "A.WAV", "c d.wav"}));
  EXPECT_EQ(quillmend::ConfirmDroppedWaves(3), "Compress the 3 dropped wav files?");
}

}  // namespace
