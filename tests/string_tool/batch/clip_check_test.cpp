// Whether a run wrote its clip file, told from the file as it was before the
// run and as it is after, and the report file written from the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_report.h"
#include "clip_file_state.h"
#include "missing_clips.h"
#include "temp_folder.h"

namespace {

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

  // The state of each wave file's clip, taken before its run.
  std::vector<ClipFileState> StatesBefore(const std::vector<std::string>& waveNames) const {
    std::vector<ClipFileState> states;
    for (const auto& name : waveNames) {
      states.push_back(ReadClipFileState(quillmend::ExpectedClipPath(Folder(), name)));
    }
    return states;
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
  const auto before = StatesBefore(waves);

  // What the runs did: new.lh appears, same.lh is written again with the
  // same bytes, touched.lh is rewritten in place later on, clip.wave gets
  // Voxpak's clip.wave.lh; the others are left alone.
  WriteByReplacing(*this / "new.lh", "new clip");
  WriteByReplacing(*this / "same.lh", "identical clip");
  WriteBytes(*this / "touched.lh", Bytes("clip"));
  std::filesystem::last_write_time(*this / "touched.lh", std::filesystem::last_write_time(
                                                             *this / "touched.lh") + std::chrono::seconds(2));
  WriteByReplacing(*this / "clip.wave.lh", "clip of a .wave file");

  EXPECT_EQ(quillmend::MissingClipNames(Folder(), waves, before),
            (std::vector<std::string>{"stale.lh", "none.lh", "folder.lh"}));
}

TEST_F(ClipCheck, LooksOnlyAtTheRunsDone) {
  const std::vector<std::string> waves = {"a.wav", "b.wav", "c.wav"};
  auto before = StatesBefore(waves);
  before.resize(1);  // the second run could not be started
  EXPECT_EQ(quillmend::MissingClipNames(Folder(), waves, before), std::vector<std::string>{"a.lh"});
  EXPECT_TRUE(quillmend::MissingClipNames(Folder(), waves, {}).empty());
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
  ASSERT_TRUE(quillmend::WriteReport(report, quillmend::ReportText({"x.lh", "y z.lh"})));
  EXPECT_EQ(ReadBytes(report), Bytes("x.lh\r\ny z.lh\r\n"));
}

TEST_F(ClipCheck, ReportThatCannotBeCreatedIsSaidSo) {
  const auto report = *this / "no such folder" / quillmend::kReportFileName;
  EXPECT_FALSE(quillmend::WriteReport(report.string(), "x.lh\r\n"));
  std::filesystem::create_directory(*this / "taken");  // a folder where the file should go
  EXPECT_FALSE(quillmend::WriteReport((*this / "taken").string(), "x.lh\r\n"));
  EXPECT_TRUE(std::filesystem::is_directory(*this / "taken"));
}

}  // namespace
