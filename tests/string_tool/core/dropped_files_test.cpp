// Which files dropped on the window are used, and for what.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dropped_files.h"

namespace {

using quillmend::DroppedFiles;
using quillmend::ReadDroppedFiles;
using Kind = DroppedFiles::Kind;

// Each row fixes all four results of ReadDroppedFiles, so it also says what stays empty: path for
// Choices, both choices for a folder or a refusal. A refused drop names the first entry that
// doesn't fit those before it, so order matters: a.wav then s.txt names s.txt, while s.txt then
// a.wav names a.wav.
TEST(ReadDroppedFiles, TakesAStringFileAndATextListingOrOnlyWavesOrOneFolder) {
  // Stands in for the disk, so none of these paths has to exist. The lookup is exact, without a
  // trailing separator except for the drive's root; the result adds the missing one, so "C:\\snd"
  // comes back as "C:\\snd\\" and "C:\\" stays as it is.
  const std::set<std::string> folders = {"C:\\snd", "C:\\"};
  const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
  const struct {
    const char* what;
    std::vector<std::string> paths;
    Kind kind;
    // A dropped index gives the .wch path beside it, with the spelling of its own name:
    // Strings.IDX becomes Strings.wch. When the .wch is dropped too, its own spelling wins, so
    // S.IDX with s.wch gives s.wch, and the difference in case doesn't make them two string files.
    std::string stringFile;   // Choices
    std::string textListing;  // Choices
    std::string path;         // the folder, or the file refused
  } cases[] = {
      {"string file", {"C:\\d\\strings.wch"}, Kind::Choices, "C:\\d\\strings.wch", "", ""},
      {"its index stands for it", {"C:\\d\\Strings.IDX"}, Kind::Choices, "C:\\d\\Strings.wch", "", ""},
      {"text listing", {"C:\\d e\\list.TXT"}, Kind::Choices, "", "C:\\d e\\list.TXT", ""},
      {"string file with its listing", {"C:\\d\\s.wch", "C:\\d\\s.txt"}, Kind::Choices, "C:\\d\\s.wch",
       "C:\\d\\s.txt", ""},
      {"listing with the index of another folder", {"C:\\e\\l.txt", "C:\\d\\s.idx"}, Kind::Choices,
       "C:\\d\\s.wch", "C:\\e\\l.txt", ""},
      {"both files of a pair are one string file", {"C:\\d\\S.IDX", "C:\\d\\s.wch", "C:\\d\\s.txt"},
       Kind::Choices, "C:\\d\\s.wch", "C:\\d\\s.txt", ""},
      {"a folder", {"C:\\snd"}, Kind::WaveFolder, "", "", "C:\\snd\\"},
      {"a drive's root", {"C:\\"}, Kind::WaveFolder, "", "", "C:\\"},
      {"a folder among files", {"C:\\d\\a.wav", "C:\\snd"}, Kind::Refused, "", "", "C:\\snd"},
      {"a dot in a folder only", {"C:\\d.wch\\strings"}, Kind::Refused, "", "", "C:\\d.wch\\strings"},
      {"another kind", {"C:\\d\\notes.doc"}, Kind::Refused, "", "", "C:\\d\\notes.doc"},
      {"two string files", {"C:\\d\\s.wch", "C:\\d\\t.idx"}, Kind::Refused, "", "", "C:\\d\\t.idx"},
      {"two listings", {"C:\\d\\a.txt", "C:\\d\\s.wch", "C:\\d\\b.txt"}, Kind::Refused, "", "", "C:\\d\\b.txt"},
      {"waves with something else", {"C:\\d\\a.wav", "C:\\d\\s.txt"}, Kind::Refused, "", "", "C:\\d\\s.txt"},
      {"something else with waves", {"C:\\d\\s.txt", "C:\\d\\a.wav"}, Kind::Refused, "", "", "C:\\d\\a.wav"},
      {"an unknown file among waves", {"C:\\d\\a.wav", "C:\\d\\b.mp3"}, Kind::Refused, "", "", "C:\\d\\b.mp3"},
      {"waves of two folders", {"C:\\d\\a.wav", "C:\\e\\b.wav"}, Kind::Refused, "", "", "C:\\e\\b.wav"},
      {"waves of a folder and its subfolder", {"C:\\d\\a.wav", "C:\\d\\e\\b.wav"}, Kind::Refused, "", "",
       "C:\\d\\e\\b.wav"},
  };
  for (const auto& c : cases) {
    // The rows share the checks below, so a failure needs this text to tell which row it came
    // from.
    SCOPED_TRACE(c.what);
    const DroppedFiles drop = ReadDroppedFiles(c.paths, isFolder);
    EXPECT_EQ(drop.kind, c.kind);
    EXPECT_EQ(drop.stringFile, c.stringFile);
    EXPECT_EQ(drop.textListing, c.textListing);
    EXPECT_EQ(drop.path, c.path);
    // Ties the refusal text to the kind in both directions; its wording is not compared here.
    EXPECT_EQ(drop.refusal.empty(), c.kind != Kind::Refused);
  }
}

// Windows would open another file or folder under such a name, so the drop
// is refused before its kinds or folders are looked at.
TEST(ReadDroppedFiles, RefusesANameThatWindowsWouldChange) {
  // Both names count as folders here, so their rows are refused for the ending of the name and not
  // for being unknown files.
  const std::set<std::string> folders = {"C:\\snd ", "C:\\snd."};
  const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
  const struct {
    const char* what;
    std::vector<std::string> paths;
    // The path as dropped, its last dot or space included. A folder's dot counts against the file
    // in it, and the first such file is named: s.idx before s.wch.
    std::string refused;
  } cases[] = {
      {"a listing ending in a dot", {"C:\\d\\list.txt."}, "C:\\d\\list.txt."},
      {"a string file ending in a space, after a listing", {"C:\\d\\l.txt", "C:\\d\\s.wch "}, "C:\\d\\s.wch "},
      {"an index in a folder ending in a dot", {"C:\\d.\\s.idx", "C:\\d.\\s.wch"}, "C:\\d.\\s.idx"},
      {"one wave among others", {"C:\\d\\a.wav", "C:\\d\\b.wav.", "C:\\d\\c.wav"}, "C:\\d\\b.wav."},
      {"a file of no known kind", {"C:\\d\\notes.doc "}, "C:\\d\\notes.doc "},
      {"a folder ending in a space", {"C:\\snd "}, "C:\\snd "},
      {"a folder ending in a dot", {"C:\\snd."}, "C:\\snd."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DroppedFiles drop = ReadDroppedFiles(c.paths, isFolder);
    EXPECT_EQ(drop.kind, Kind::Refused);
    EXPECT_EQ(drop.path, c.refused);
    // The kind alone would prove little, since notes.doc is refused even without the space; the
    // text shows that the name was checked first.
    EXPECT_EQ(drop.refusal, "Windows drops a dot or space at the end of a name.");
  }
  // A space or dot inside a name, or a space at the end of a folder's name.
  EXPECT_EQ(ReadDroppedFiles({"C:\\my d \\s.t.wch", "C:\\my d \\a b.txt"}, isFolder).kind, Kind::Choices);
}

// Wave names keep the order and the spelling of the drop, b.wav before A.WAV, where WavesInFolder
// sorts them.
TEST(ReadDroppedFiles, GivesTheWavesFolderAndNamesInDropOrder) {
  const DroppedFiles drop =
      ReadDroppedFiles({"D:\\my sounds\\b.wav", "D:\\my sounds\\A.WAV", "D:\\my sounds\\c d.wav"});
  ASSERT_EQ(drop.kind, Kind::WaveFiles);
  // The folder ends in its separator and the names carry none, so joining the two gives a full
  // path.
  EXPECT_EQ(drop.waves.batchFolder, "D:\\my sounds\\");
  EXPECT_EQ(drop.waves.names, (std::vector<std::string>{"b.wav", "A.WAV", "c d.wav"}));
  EXPECT_EQ(quillmend::ConfirmDroppedWaves(3), "Compress the 3 dropped wav files?");
}

TEST(WavesInFolder, TakesTheWaveFilesInNameOrder) {
  // The name must end in ".wav", in upper or lower case: clip.wave, a.wav.bak and a bare "wav" are
  // left out.
  const auto waves = quillmend::WavesInFolder(
      "D:\\snd\\", {"b.wav", "notes.txt", "A.WAV", "clip.wave", "a.wav.bak", "c.Wav", "wav"});
  EXPECT_EQ(waves.batchFolder, "D:\\snd\\");
  EXPECT_EQ(waves.names, (std::vector<std::string>{"A.WAV", "b.wav", "c.Wav"}));
  EXPECT_TRUE(waves.complete);
  // A folder without waves gives an empty list, which the caller has to check for.
  EXPECT_TRUE(quillmend::WavesInFolder("D:\\snd\\", {"x.lh"}).names.empty());
}

}  // namespace
