// The batch's rules that need no window system: the selection, the command
// line, the clip names, the summary and the report's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_messages.h"
#include "batch_report.h"
#include "expected_clip_name.h"
#include "file_dialog_error.h"
#include "voxpak_command_line.h"
#include "wave_selection.h"

namespace {

using namespace std::string_literals;
using quillmend::ReadWaveSelection;

struct SelectionCase {
  const char* what;
  std::string buffer;
  std::size_t offset;
  std::string folder;
  std::vector<std::string> names;
};

TEST(ReadWaveSelection, TakesBothFormsApartWithOneFolderRule) {
  const SelectionCase cases[] = {
      {"several files", "D:\\sounds\0radio1.wav\0b.wav\0c d.wav\0\0"s, 10, "D:\\sounds\\",
       {"radio1.wav", "b.wav", "c d.wav"}},
      {"one file", "D:\\sounds\\radio1.wav\0\0"s, 10, "D:\\sounds\\\\", {"radio1.wav"}},
      {"several files in a root", "C:\\\0a.wav\0b.wav\0\0"s, 4, "C:\\\\", {"a.wav", "b.wav"}},
      {"one file in a root", "C:\\a.wav\0\0"s, 3, "C:\\\\", {"a.wav"}},
      {"folder with spaces", "C:\\my clips\0x y.wav\0z.wav\0\0"s, 12, "C:\\my clips\\",
       {"x y.wav", "z.wav"}},
      {"the unused rest of the buffer is not read", "C:\\w\0a.wav\0\0stale.wav\0"s, 5, "C:\\w\\",
       {"a.wav"}},
      {"no ending empty name: the buffer's end ends the list", "C:\\w\0a.wav\0b.wav"s, 5,
       "C:\\w\\", {"a.wav", "b.wav"}},
      {"an offset past the end", "C:\\w\\a.wav"s, 99, "C:\\w\\a.wav\\", {}},
  };
  for (const auto& c : cases) {
    const auto selection = ReadWaveSelection(c.buffer, c.offset);
    EXPECT_EQ(selection.batchFolder, c.folder) << c.what;
    EXPECT_EQ(selection.names, c.names) << c.what;
  }
}

TEST(VoxpakCommandLine, QuotesTheProgramAndTheWaveFile) {
  using quillmend::VoxpakCommandLine;
  EXPECT_EQ(VoxpakCommandLine("C:\\tools\\", "D:\\sounds\\", "radio1.wav"),
            R"("C:\tools\voxpak.exe" -c "D:\sounds\radio1.wav")");
  EXPECT_EQ(VoxpakCommandLine("C:\\w\\", "C:\\w\\\\", "a.wav"), R"("C:\w\voxpak.exe" -c "C:\w\\a.wav")");
  EXPECT_EQ(VoxpakCommandLine("C:\\Program Files\\q m\\", "D:\\my sounds\\", "radio one.wav"),
            R"("C:\Program Files\q m\voxpak.exe" -c "D:\my sounds\radio one.wav")");
}

TEST(VoxpakCommandLine, KeepsLongPathsWholeUpToWhatAProcessCanTake) {
  using quillmend::kLongestCommandLine;
  using quillmend::VoxpakCommandLine;
  const std::string folder = "C:\\" + std::string(300, 'f') + "\\";
  const std::string name = std::string(250, 'n') + ".wav";
  EXPECT_EQ(VoxpakCommandLine("C:\\t\\", folder, name),
            "\"C:\\t\\voxpak.exe\" -c \"" + folder + name + "\"");

  // "C:\t\voxpak.exe" -c "" takes 24 characters around the wave file's path.
  const std::size_t around = std::string(R"("C:\t\voxpak.exe" -c "")").size();
  const std::string longest(kLongestCommandLine - around, 'x');
  ASSERT_TRUE(VoxpakCommandLine("C:\\t\\", "", longest));
  EXPECT_EQ(VoxpakCommandLine("C:\\t\\", "", longest)->size(), kLongestCommandLine);
  EXPECT_FALSE(VoxpakCommandLine("C:\\t\\", "", longest + "x"));
}

TEST(ExpectedClipName, FollowsVoxpaksOwnNamingRule) {
  const struct {
    const char* wave;
    const char* clip;
  } cases[] = {
      {"radio1.wav", "radio1.lh"},
      {"RADIO1.WAV", "RADIO1.lh"},
      {"Mixed.wAv", "Mixed.lh"},
      {"clip.wave", "clip.wave.lh"},  // not ".wav": Voxpak appends
      {"clip.raw", "clip.raw.lh"},
      {"a", "a.lh"},                  // names shorter than the extension
      {"ab", "ab.lh"},
      {"wav", "wav.lh"},
      {".wav", ".lh"},
      {"two words.wav", "two words.lh"},
      {"archive.wav.wav", "archive.wav.lh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quillmend::ExpectedClipName(c.wave), c.clip) << c.wave;
  }
}

TEST(BatchSummary, SaysAllConvertedOrCountsTheMissingClips) {
  using quillmend::batch_messages::ReportOutcome;
  using quillmend::batch_messages::Summary;
  EXPECT_EQ(Summary(0, 0, ReportOutcome::Written), "All 0 wav files converted.");
  EXPECT_EQ(Summary(3, 0, ReportOutcome::Written), "All 3 wav files converted.");
  EXPECT_EQ(Summary(5, 2, ReportOutcome::Written),
            "3 wav files converted.  2 files not converted.\r\n"
            " Errors reported in file: ParlConvErrors.txt");
  EXPECT_EQ(Summary(1, 1, ReportOutcome::Written),
            "0 wav files converted.  1 files not converted.\r\n"
            " Errors reported in file: ParlConvErrors.txt");
  EXPECT_EQ(Summary(5, 2, ReportOutcome::NotWritten),
            "3 wav files converted.  2 files not converted.\r\n"
            " The report file ParlConvErrors.txt could not be written.");
}

TEST(BatchMessages, FileOpenErrorShowsTheCodeInDecimal) {
  EXPECT_EQ(FileOpenError(12291), "File open error# 12291");
}

TEST(ReportText, IsOneClipNamePerLineWithCrLf) {
  EXPECT_EQ(quillmend::ReportText({"x.lh", "two words.lh"}), "x.lh\r\ntwo words.lh\r\n");
  EXPECT_EQ(quillmend::ReportText({}), "");
}

}  // namespace
