// Whether a run wrote its clip file, told from the file as it was before the
// run and as it is after, and the report file written from the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_findings.h"
#include "batch_report.h"
#include "clip_file_state.h"
#include "system_error.h"
#include "temp_folder.h"

namespace {

using quillmend::BatchStop;
using quillmend::ClipFileState;
using quillmend::ReadClipFileState;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// As Voxpak writes a clip: beside the target, then renamed over it.
void WriteByReplacing(const std::filesystem::path& target, const std::string& text) {
  const auto partial = target.string() + ".partial";
  WriteBytes(partial, Bytes(text));
  std::filesystem::rename(partial, target);
}

class ClipCheck : public ::testing::Test {
 protected:
  std::string Folder() const { return folder_.Path().string() + "/"; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  // Each wave file with the state of its clip taken before its run, as
  // attempted runs that said nothing.
  std::vector<quillmend::WaveRun> RunsBefore(const std::vector<std::string>& waveNames) const {
    std::vector<quillmend::WaveRun> runs;
    for (const auto& name : waveNames) {
      runs.push_back({.folder = Folder(),
                      .waveName = name,
                      .attempted = true,
                      .clipBefore = ReadClipFileState(quillmend::ExpectedClipPath(Folder(), name))});
    }
    return runs;
  }

  std::vector<std::string> MissingClipNames(const std::vector<quillmend::WaveRun>& runs,
                                            BatchStop stop = BatchStop::None) const {
    std::vector<std::string> names;
    for (const auto& clip : quillmend::CheckBatch(runs, stop).missing) {
      names.push_back(clip.clipName);
    }
    return names;
  }

  TempFolder folder_;
};

TEST_F(ClipCheck, CountsOnlyTheClipsThatTheRunsWrote) {
  WriteBytes(*this / "stale.lh", Bytes("clip from an earlier batch"));
  WriteBytes(*this / "same.lh", Bytes("identical clip"));
  WriteBytes(*this / "touched.lh", Bytes("clip"));
  std::filesystem::create_directory(*this / "folder.lh");
  const std::vector<std::string> waves = {"new.wav",  "stale.wav",  "same.wav", "touched.wav",
                                          "none.wav", "folder.wav", "clip.wave"};
  const auto before = RunsBefore(waves);

  // What the runs did: new.lh appears, same.lh is written again with the
  // same bytes, touched.lh is rewritten in place later on, clip.wave gets
  // Voxpak's clip.wave.lh; the others are left alone.
  WriteByReplacing(*this / "new.lh", "new clip");
  WriteByReplacing(*this / "same.lh", "identical clip");
  WriteBytes(*this / "touched.lh", Bytes("clip"));
  std::filesystem::last_write_time(*this / "touched.lh", std::filesystem::last_write_time(
                                                             *this / "touched.lh") + std::chrono::seconds(2));
  WriteByReplacing(*this / "clip.wave.lh", "clip of a .wave file");

  EXPECT_EQ(MissingClipNames(before), (std::vector<std::string>{"stale.lh", "none.lh", "folder.lh"}));
}

// The second run could not be started, or the batch was cancelled before it.
TEST_F(ClipCheck, LooksOnlyAtTheRunsDoneAndListsTheRestWhenCancelled) {
  auto runs = RunsBefore({"a.wav", "b.wav", "c.wav"});
  runs[1].attempted = runs[2].attempted = false;
  runs[0].voxpakMessages = "Failed to parse a.wav\r\n";
  const auto stopped = quillmend::CheckBatch(runs, BatchStop::VoxpakNotStarted);
  EXPECT_EQ(stopped.runsDone, 1u);
  ASSERT_EQ(stopped.missing.size(), 1u);
  EXPECT_EQ(stopped.missing[0], (quillmend::MissingClip{"a.lh", "a.wav", "Failed to parse a.wav"}));
  EXPECT_TRUE(stopped.notAttempted.empty());

  const auto cancelled = quillmend::CheckBatch(runs, BatchStop::Cancelled);
  EXPECT_EQ(cancelled.missing, stopped.missing);
  EXPECT_EQ(cancelled.notAttempted, (std::vector<std::string>{"b.wav", "c.wav"}));
  EXPECT_EQ(quillmend::CheckBatch({}, BatchStop::Cancelled),
            quillmend::BatchFindings{.stop = BatchStop::Cancelled});
}

std::string ClipWithCounts(std::uint32_t waveBytes, std::uint32_t streamBytes) {
  std::string clip;
  for (const std::uint32_t count : {waveBytes, streamBytes}) {
    for (int i = 0; i < 4; ++i) clip += static_cast<char>((count >> (8 * i)) & 0xFF);
  }
  return clip + std::string(streamBytes, '\x55');
}

// The clip header's first count is its wave's whole data length; Voxpak
// compresses at most 80960 bytes of it.
TEST_F(ClipCheck, NamesTheClipsOfWavesLongerThanWhatIsCompressed) {
  const auto runs =
      RunsBefore({"whole.wav", "longest.wav", "long.wav", "huge.wav", "stub.wav", "text.wav"});
  WriteByReplacing(*this / "whole.lh", ClipWithCounts(16000, 200));
  WriteByReplacing(*this / "longest.lh", ClipWithCounts(80960, 5060));
  WriteByReplacing(*this / "long.lh", ClipWithCounts(80962, 5060));
  WriteByReplacing(*this / "huge.lh", ClipWithCounts(0xFFFFFFFF, 5060));
  WriteByReplacing(*this / "stub.lh", "\x01\x02");
  WriteByReplacing(*this / "text.lh", "a text that is no clip at all");
  const auto findings = quillmend::CheckBatch(runs, BatchStop::None);
  EXPECT_TRUE(findings.missing.empty());
  EXPECT_EQ(findings.shortened, (std::vector<std::string>{"long.lh", "huge.lh"}));
  EXPECT_EQ(findings.runsDone, 6u);
}

// A wave that was to be converted counts as converted only once its clip is
// written; its format goes with it to the report.
TEST_F(ClipCheck, ListsTheConvertedWavesWhoseClipsWereWritten) {
  auto runs = RunsBefore({"plain.wav", "float.wav", "failed.wav"});
  runs[1].convertedFrom = "48000 Hz, 2 channels, 32-bit float";
  runs[2].convertedFrom = "44100 Hz, 1 channel, 16 bits";
  WriteByReplacing(*this / "plain.lh", ClipWithCounts(16000, 200));
  WriteByReplacing(*this / "float.lh", ClipWithCounts(96000, 5060));
  const auto findings = quillmend::CheckBatch(runs, quillmend::BatchStop::None);
  EXPECT_EQ(findings.converted,
            (std::vector<quillmend::ConvertedWave>{{"float.wav", "48000 Hz, 2 channels, 32-bit float"}}));
  EXPECT_EQ(findings.shortened, (std::vector<std::string>{"float.lh"}));
  ASSERT_EQ(findings.missing.size(), 1u);
  EXPECT_EQ(findings.missing[0].waveName, "failed.wav");
}

TEST_F(ClipCheck, ReadsNothingForAPathThatIsNoFile) {
  EXPECT_EQ(ReadClipFileState((*this / "absent.lh").string()), ClipFileState{});
  std::filesystem::create_directory(*this / "dir.lh");
  EXPECT_EQ(ReadClipFileState((*this / "dir.lh").string()), ClipFileState{});
  WriteBytes(*this / "five.lh", Bytes("12345"));
  const auto state = ReadClipFileState((*this / "five.lh").string());
  EXPECT_TRUE(state.readable);
  EXPECT_EQ(state.size, 5u);
}

TEST_F(ClipCheck, ReportHoldsExactlyTheLinesAndReplacesAnEarlierOne) {
  const auto report = (*this / quillmend::kReportFileName).string();
  WriteBytes(report, Bytes("an earlier, longer report\r\n"));
  ASSERT_TRUE(quillmend::WriteReport(report, "x.lh (x.wav): no\r\n").written);
  EXPECT_EQ(ReadBytes(report), Bytes("x.lh (x.wav): no\r\n"));
}

TEST_F(ClipCheck, ReportThatCannotBeCreatedIsSaidSoWithTheReason) {
  const auto report = *this / "no such folder" / quillmend::kReportFileName;
  const auto inNoFolder = quillmend::WriteReport(report.string(), "x.lh\r\n");
  EXPECT_FALSE(inNoFolder.written);
  EXPECT_FALSE(inNoFolder.whyNot.empty());
  std::filesystem::create_directory(*this / "taken");  // a folder where the file should go
  const auto atAFolder = quillmend::WriteReport((*this / "taken").string(), "x.lh\r\n");
  EXPECT_FALSE(atAFolder.written);
  EXPECT_EQ(atAFolder.whyNot, quillmend::SystemErrorText(quillmend::FolderGivenError()));
  EXPECT_TRUE(std::filesystem::is_directory(*this / "taken"));
}

// The report's name is the program's, so whatever stands there that must not
// be replaced stays as it was, and nothing else is left beside it.
TEST_F(ClipCheck, ReportIsNotWrittenOverAReadOnlyReportOrThroughALink) {
  namespace fs = std::filesystem;
  const auto report = (*this / quillmend::kReportFileName).string();
  WriteBytes(report, Bytes("a protected report\r\n"));
  fs::permissions(report, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto readOnly = quillmend::WriteReport(report, "x.lh (x.wav): no\r\n");
  EXPECT_FALSE(readOnly.written);
  EXPECT_EQ(readOnly.whyNot, quillmend::SystemErrorText(quillmend::AccessDeniedError()));
  fs::permissions(report, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(report), Bytes("a protected report\r\n"));
#if !defined(_WIN32)
  fs::remove(report);
  WriteBytes(*this / "elsewhere.txt", Bytes("the user's file\n"));
  fs::create_symlink(*this / "elsewhere.txt", report);
  EXPECT_EQ(quillmend::WriteReport(report, "x.lh (x.wav): no\r\n").whyNot,
            "A symbolic link stands at its name, and the report is not written through links.");
  EXPECT_TRUE(fs::is_symlink(report));
  EXPECT_EQ(ReadBytes(*this / "elsewhere.txt"), Bytes("the user's file\n"));
  const long namesLeft = 2;
#else
  const long namesLeft = 1;
#endif
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), namesLeft);
}

}  // namespace
