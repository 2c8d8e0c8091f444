// Voxpak started from the desktop, in-process against the stand-in codec:
// files dropped on it are converted the way their contents ask, since a drop
// carries no options, and each output is named; a double-click without files
// says what the program is for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "voxpak.h"
#include "wave_bytes.h"

namespace {

std::vector<std::uint8_t> Wave(std::uint16_t channels, std::uint32_t rate, std::size_t dataBytes) {
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(1, channels, rate, 16)).Chunk("data", std::vector<std::uint8_t>(dataBytes));
  return WaveBytes::Riff(body);
}

struct Outcome {
  int status;
  std::string messages;
};

Outcome RunFromDesktop(const std::vector<std::string>& names) {
  std::vector<const char*> arguments;
  for (const auto& name : names) arguments.push_back(name.c_str());
  std::FILE* messages = std::tmpfile();
  const int status = RunVoxpak(arguments, messages, Start::kDesktop);
  std::string text(static_cast<std::size_t>(std::ftell(messages)), '\0');
  std::rewind(messages);
  text.resize(std::fread(text.data(), 1, text.size(), messages));
  std::fclose(messages);
  return {status, text};
}

TEST(VoxpakFromTheDesktop, CompressesDroppedWavesConvertingThemAndExpandsDroppedClips) {
  TempFolder folder;
  const std::string radio = (folder / "radio1.WAV").string();
  const std::string take = (folder / "take.wav").string();
  const std::string clip = (folder / "old.lh").string();
  WriteBytes(radio, Wave(1, 8000, 640));
  WriteBytes(take, Wave(2, 44100, 4 * 4410));
  WriteBytes(clip, std::vector<std::uint8_t>(8 + 20, 0));

  const auto run = RunFromDesktop({radio, take, clip});
  EXPECT_EQ(run.status, 0);
  const std::string radioClip = (folder / "radio1.lh").string();
  const std::string takeClip = (folder / "take.lh").string();
  const std::string expanded = (folder / "old.wav").string();
  EXPECT_EQ(run.messages, "Wrote " + radioClip + "\nWrote " + takeClip + "\nWrote " + expanded + "\n");
  EXPECT_EQ(ReadBytes(radioClip).size(), 8u + 2 * 20);
  // 0.1 s converted to 8000 Hz mono: 1600 bytes in the header's count.
  const auto converted = ReadBytes(takeClip);
  ASSERT_GE(converted.size(), 8u);
  EXPECT_EQ(converted[0] | converted[1] << 8, 1600);
  EXPECT_EQ(ReadBytes(expanded).size(), 46u + 441u + 1u);  // one frame and its pad byte
}

TEST(VoxpakFromTheDesktop, OptionsStillDecideAndAFailureIsNamedAsOnTheCommandLine) {
  TempFolder folder;
  const std::string wave = (folder / "a.wav").string();
  WriteBytes(wave, Wave(1, 8000, 320));
  // A shortcut can carry options: then they hold, as typed at a prompt.
  const auto expand = RunFromDesktop({"-e", wave});
  EXPECT_EQ(expand.status, 1);
  EXPECT_EQ(expand.messages, wave + " is a wave file, not a clip file: to compress it, run voxpak -c " + wave + "\n");
  const std::string missing = (folder / "gone.lh").string();
  const auto gone = RunFromDesktop({"-c", wave, missing});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.messages, "Wrote " + (folder / "a.lh").string() + "\nFailed to open file " + missing +
                               "\nFailed to parse " + missing + "\n");
}

// Each dropped file is a task of its own: one that cannot be read or written
// costs only itself, where a command line stops at it.
TEST(VoxpakFromTheDesktop, GoesOnPastADroppedFileThatFails) {
  TempFolder folder;
  const std::string broken = (folder / "broken.wav").string();
  const std::string gone = (folder / "gone.lh").string();
  const std::string wave = (folder / "a.wav").string();
  WriteBytes(broken, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  WriteBytes(wave, Wave(1, 8000, 320));
  const auto run = RunFromDesktop({broken, gone, wave});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.messages, "Can't find fmt in file " + broken + "\nFailed to parse " + broken +
                              "\ncan't read file " + gone + "\nWrote " + (folder / "a.lh").string() + "\n");
}

// Taken as a clip, a dropped mp3 or text would expand into noise beside it.
TEST(VoxpakFromTheDesktop, LeavesDroppedFoldersAndOtherFilesAsTheyAreAndGoesOn) {
  TempFolder folder;
  const std::string takes = (folder / "takes").string();
  const std::string song = (folder / "song.mp3").string();
  const std::string wave = (folder / "a.wav").string();
  std::filesystem::create_directory(takes);
  WriteBytes(song, {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  WriteBytes(wave, Wave(1, 8000, 320));
  const auto run = RunFromDesktop({takes, song, wave});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.messages,
            takes + " is a folder: drop the wave files in it on voxpak.exe, or the folder on Quillmend's window\n" +
                song + " is neither a wave file nor a clip file (.lh), so Voxpak leaves it as it is\n" + "Wrote " +
                (folder / "a.lh").string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(song + ".wav"));
  EXPECT_FALSE(std::filesystem::exists(takes + ".wav"));
}

TEST(VoxpakFromTheDesktop, WithoutFilesSaysHowToUseItAndWritesNothing) {
  TempFolder folder;
  const auto run = RunFromDesktop({});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.messages, ::testing::HasSubstr("Drop files on voxpak.exe"));
  EXPECT_THAT(run.messages, ::testing::HasSubstr("radio1.wav gives radio1.lh"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
