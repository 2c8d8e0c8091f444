// The batch button "*.wav -> *.lh" of quillmend.exe, driven through its
// windows with voxpak.exe and the codec library in Quillmend's current
// folder: the file dialog, the progress window, the error boxes and the
// summary, and the clip files and the report byte for byte.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "file_dialog.h"
#include "quillmend_under_test.h"
#include "test_waves.h"
#include "window_driver.h"

namespace window_driver {
namespace {

using batch_test::OtherFormatWave;
using batch_test::ReferenceWave;

constexpr int kBatchButton = 10206;
constexpr int kProgressBar = 24101;
constexpr int kProgressCount = 24102;
constexpr int kProgressLabel = 24103;
constexpr char kDialogTitle[] = "Select wav Files to Convert";
constexpr char kSummaryCaption[] = "Wav File Conversions Completed";
constexpr char kProgressCaption[] = "Wav files Converted";
constexpr char kReport[] = "ParlConvErrors.txt";
constexpr char kTwoCountEnd[] = "\r\n Errors reported in file: ParlConvErrors.txt";
// Enough for a batch of a few real clips on a slow machine.
constexpr milliseconds kBatchPatience{60000};

std::string ReadTestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string LeafName(const std::string& folder) {
  return std::filesystem::path(folder).parent_path().filename().string();
}

// Runs a program with the command line and waits for its end; its exit status.
int RunAndWait(std::string commandLine, const std::string& workingFolder) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, workingFolder.c_str(), &startup, &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, static_cast<DWORD>(kBatchPatience.count()));
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

struct BoxSeen {
  std::string caption;
  std::string text;
};

// A stand-in Voxpak (held_voxpak.exe) that holds each run until the test
// lets it go; the events' names reach it through the environment, which
// Quillmend and its runs inherit from the test.
class HeldRuns {
 public:
  HeldRuns() {
    const std::string name = "QuillmendHeldRun-" + std::to_string(GetCurrentProcessId());
    started_ = CreateEventA(nullptr, FALSE, FALSE, (name + "-started").c_str());
    release_ = CreateEventA(nullptr, FALSE, FALSE, (name + "-release").c_str());
    SetEnvironmentVariableA("HELD_VOXPAK_EVENTS", name.c_str());
  }
  ~HeldRuns() {
    SetEnvironmentVariableA("HELD_VOXPAK_EVENTS", nullptr);
    SetEvent(release_);
    CloseHandle(started_);
    CloseHandle(release_);
  }
  HeldRuns(const HeldRuns&) = delete;
  HeldRuns& operator=(const HeldRuns&) = delete;

  bool WaitForRunToStart() {
    return WaitForSingleObject(started_, static_cast<DWORD>(kPatience.count())) == WAIT_OBJECT_0;
  }
  void Release() { SetEvent(release_); }

 private:
  HANDLE started_;
  HANDLE release_;
};

enum class Voxpak { Real, Missing, Held };

// Each test has a folder C:\quillmend-window\batch\<test>\ with the tools
// folder, Quillmend's current folder with voxpak.exe and its codec library
// in it, and the sounds folder with the wave files.
class BatchWindows : public ::testing::Test {
 protected:
  void Start(Voxpak voxpak = Voxpak::Real, const std::string& toolsName = "tools",
             const std::string& soundsName = "sounds") {
    tools_ = TestFolder(base_ + toolsName);
    sounds_ = TestFolder(base_ + soundsName);
    if (voxpak == Voxpak::Real) {
      ASSERT_TRUE(CopyInto(BATCH_VOXPAK_FOLDER "/voxpak.exe", "voxpak.exe"));
      ASSERT_TRUE(CopyInto(BATCH_VOXPAK_FOLDER "/ST80W.dll", "ST80W.dll"));
    } else if (voxpak == Voxpak::Held) {
      ASSERT_TRUE(CopyInto(HELD_VOXPAK_EXE, "voxpak.exe"));
    }
    quillmend_.emplace(tools_);
    ASSERT_TRUE(quillmend_->ready());
  }

  void TearDown() override {
    if (quillmend_ && quillmend_->ready()) {
      EXPECT_EQ(quillmend_->ExitWithButton(), 1);
    }
  }

  void WriteSound(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteTestFile(sounds_ + name, bytes));
  }

  HWND frame() const { return quillmend_->frame(); }

  HWND OpenWaveDialog() {
    Click(quillmend_->Control(kBatchButton));
    return quillmend_->WaitForOwnedDialog(kDialogTitle);
  }

  // Chooses the names in the sounds folder: one name by its full path, as
  // the dialog's one-file form; several by going to the folder first and
  // typing the names in quotes.
  bool Choose(HWND dialog, const std::vector<std::string>& names) {
    if (names.size() == 1) {
      return ChooseFile(dialog, sounds_ + names.front());
    }
    if (!TypeAndOpen(dialog, sounds_) ||
        !WaitUntil([&] { return ShownFolderName(dialog) == LeafName(sounds_); })) {
      return false;
    }
    std::string quoted;
    for (const auto& name : names) {
      quoted += (quoted.empty() ? "\"" : " \"") + name + "\"";
    }
    return ChooseFile(dialog, quoted);
  }

  bool Select(const std::vector<std::string>& names) {
    HWND dialog = OpenWaveDialog();
    return dialog != nullptr && Choose(dialog, names);
  }

  // Waits for the message box, reads it and presses OK.
  BoxSeen Accept(const char* caption) {
    HWND box = quillmend_->WaitForOwnedDialog(caption, kBatchPatience);
    if (box == nullptr) {
      return {"<no box>", ""};
    }
    BoxSeen seen{ReadText(box), ReadText(FindControl(box, 0xFFFF))};
    Click(FindControl(box, IDOK));
    EXPECT_TRUE(WaitUntilGone(box));
    return seen;
  }

  std::string AcceptSummary() { return Accept(kSummaryCaption).text; }

  // After the batch the program takes input again and the progress window
  // is gone.
  void ExpectBatchOver() {
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(frame()) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] {
      return quillmend_->program()
          .Windows({.title = kProgressCaption, .owner = frame(), .visibleOnly = false})
          .empty();
    }));
  }

  // The clip that voxpak.exe itself makes of the wave, in a folder of its own.
  std::string ClipByVoxpak(const std::string& wave) {
    const std::string folder = TestFolder(base_ + "reference");
    EXPECT_TRUE(WriteTestFile(folder + "r.wav", wave));
    EXPECT_EQ(RunAndWait("\"" + tools_ + "voxpak.exe\" -c \"" + folder + "r.wav\"", tools_), 0);
    return ReadTestFile(folder + "r.lh");
  }

  std::string base_ =
      std::string("batch\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
  std::string tools_;
  std::string sounds_;
  std::optional<QuillmendUnderTest> quillmend_;

 private:
  bool CopyInto(const std::string& unixPath, const char* name) {
    return CopyFileA(WindowsPath(unixPath).c_str(), (tools_ + name).c_str(), FALSE) != 0;
  }
};

TEST_F(BatchWindows, OneFileIsCompressedBesideItAsVoxpakItselfDoesIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("radio1.wav", ReferenceWave(1));
  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ReadText(FileNameBox(dialog)), "*.wav");
  EXPECT_EQ(ShownFileType(dialog), "Wav file");
  EXPECT_EQ(ShownFolderName(dialog), "tools");  // Quillmend's current folder
  ASSERT_TRUE(Choose(dialog, {"radio1.wav"}));

  EXPECT_EQ(AcceptSummary(), "All 1 wav files converted.");
  ExpectBatchOver();
  const std::string clip = ReadTestFile(sounds_ + "radio1.lh");
  EXPECT_GT(clip.size(), 8u);
  EXPECT_EQ(clip, ClipByVoxpak(ReferenceWave(1)));
  EXPECT_FALSE(Exists(sounds_ + kReport));
  EXPECT_FALSE(Exists(tools_ + kReport));
}

// Folder and file names with spaces, and paths long enough that the Voxpak
// command line is longer than 255 characters (the paths themselves stay
// within what the platform's 8-bit file functions take).
TEST_F(BatchWindows, ThreeFilesWithSpacesAndLongPathsAreAllCompressed) {
  const std::string longSounds = "my radio sounds " + std::string(90, 's');
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Real, "quill tools", longSounds));
  const std::vector<std::string> names = {"radio one " + std::string(40, 'o') + ".wav",
                                          "Radio Two.WAV", "three.wav"};
  const std::vector<std::string> clips = {"radio one " + std::string(40, 'o') + ".lh",
                                          "Radio Two.lh", "three.lh"};
  ASSERT_GT(("\"" + tools_ + "voxpak.exe\" -c \"" + sounds_ + names[0] + "\"").size(), 255u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    WriteSound(names[i], ReferenceWave(static_cast<int>(i)));
  }
  // A batch without missing clips leaves an earlier report as it was.
  WriteSound(kReport, "an earlier report\r\n");
  ASSERT_TRUE(Select(names));

  EXPECT_EQ(AcceptSummary(), "All 3 wav files converted.");
  ExpectBatchOver();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(ReadTestFile(sounds_ + clips[i]), ClipByVoxpak(ReferenceWave(static_cast<int>(i))))
        << clips[i];
  }
  EXPECT_EQ(ReadTestFile(sounds_ + kReport), "an earlier report\r\n");
}

TEST_F(BatchWindows, FilesNotInTheReferenceFormatAreReportedAndCounted) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", OtherFormatWave());
  WriteSound("c.wav", ReferenceWave(2));
  WriteSound("d.wav", "this is no wave file");
  WriteSound("e.wav", ReferenceWave(3));
  ASSERT_TRUE(Select({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}));

  EXPECT_EQ(AcceptSummary(),
            std::string("3 wav files converted.  2 files not converted.") + kTwoCountEnd);
  ExpectBatchOver();
  // The report lands in the folder the dialog left current: the selection's.
  EXPECT_EQ(ReadTestFile(sounds_ + kReport), "b.lh\r\nd.lh\r\n");
  for (const char* clip : {"a.lh", "c.lh", "e.lh"}) {
    EXPECT_TRUE(Exists(sounds_ + clip)) << clip;
  }
  for (const char* clip : {"b.lh", "d.lh"}) {
    EXPECT_FALSE(Exists(sounds_ + clip)) << clip;
  }
}

// Voxpak writes the clip of a name not ending in ".wav" under that name
// with ".lh" appended, and the batch looks for it there.
TEST_F(BatchWindows, ClipsAreLookedForWhereVoxpakWritesThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("clip.wave", ReferenceWave(1));
  WriteSound("LOUD.WAV", ReferenceWave(2));
  WriteSound("a", ReferenceWave(3));
  ASSERT_TRUE(Select({"clip.wave", "LOUD.WAV", "a"}));

  EXPECT_EQ(AcceptSummary(), "All 3 wav files converted.");
  ExpectBatchOver();
  for (const char* clip : {"clip.wave.lh", "LOUD.lh", "a.lh"}) {
    EXPECT_TRUE(Exists(sounds_ + clip)) << clip;
  }
  EXPECT_FALSE(Exists(sounds_ + kReport));
}

// Two batches over the same files: in the second, a.wav can no longer be
// compressed, so the a.lh of the first batch is stale, while b.lh is written
// again with the same bytes.
TEST_F(BatchWindows, ClipLeftFromAnEarlierBatchCountsAsNotConverted) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ReferenceWave(2));
  ASSERT_TRUE(Select({"a.wav", "b.wav"}));
  ASSERT_EQ(AcceptSummary(), "All 2 wav files converted.");
  ExpectBatchOver();
  const std::string earlierClip = ReadTestFile(sounds_ + "a.lh");
  ASSERT_FALSE(earlierClip.empty());

  WriteSound("a.wav", OtherFormatWave());
  ASSERT_TRUE(Select({"a.wav", "b.wav"}));
  EXPECT_EQ(AcceptSummary(),
            std::string("1 wav files converted.  1 files not converted.") + kTwoCountEnd);
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(sounds_ + kReport), "a.lh\r\n");
  EXPECT_EQ(ReadTestFile(sounds_ + "a.lh"), earlierClip);
}

TEST_F(BatchWindows, MissingVoxpakIsReportedThenNothingCounts) {
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Missing));
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ReferenceWave(2));
  ASSERT_TRUE(Select({"a.wav", "b.wav"}));

  const BoxSeen error = Accept("Voxpak.exe not found");
  EXPECT_EQ(error.caption, "Voxpak.exe not found");
  EXPECT_EQ(error.text, "The conversion utility not found.");
  // The loop ended at the first name: the next box is the summary.
  EXPECT_EQ(AcceptSummary(), "All 0 wav files converted.");
  ExpectBatchOver();
  EXPECT_FALSE(Exists(sounds_ + "a.lh"));
  EXPECT_FALSE(Exists(sounds_ + kReport));
  EXPECT_FALSE(Exists(tools_ + kReport));
}

TEST_F(BatchWindows, CancelledSelectionDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("a.wav", ReferenceWave(1));
  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(CancelDialog(dialog));
  // Answered only once the button's handler has returned, or from inside a
  // box that it shows.
  ASSERT_TRUE(Ask(frame(), WM_NULL));
  EXPECT_TRUE(quillmend_->program().Windows({.className = "#32770", .owner = frame()}).empty());
  EXPECT_TRUE(quillmend_->program()
                  .Windows({.title = kProgressCaption, .visibleOnly = false})
                  .empty());
  EXPECT_TRUE(IsWindowEnabled(frame()));
  EXPECT_FALSE(Exists(sounds_ + "a.lh"));
  EXPECT_FALSE(Exists(tools_ + kReport));
}

TEST_F(BatchWindows, SummaryStillComesWhenTheReportCannotBeWritten) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("good.wav", ReferenceWave(1));
  WriteSound("bad.wav", OtherFormatWave());
  // A folder of the report's name keeps the file from being created.
  std::filesystem::create_directory(sounds_ + kReport);
  ASSERT_TRUE(Select({"good.wav", "bad.wav"}));

  EXPECT_EQ(AcceptSummary(),
            "1 wav files converted.  1 files not converted.\r\n"
            " The report file ParlConvErrors.txt could not be written.");
  ExpectBatchOver();
  EXPECT_TRUE(std::filesystem::is_directory(sounds_ + kReport));
}

// The progress window as it is while a run lasts.
struct ProgressSeen {
  std::string label;
  std::string count;
  LRESULT position = -1;
  LRESULT lowest = -1;
  LRESULT highest = -1;
};

ProgressSeen ReadProgress(HWND progress) {
  HWND bar = FindControl(progress, kProgressBar);
  return {ReadText(FindControl(progress, kProgressLabel)),
          ReadText(FindControl(progress, kProgressCount)), Ask(bar, PBM_GETPOS).value_or(-1),
          Ask(bar, PBM_GETRANGE, TRUE).value_or(-1), Ask(bar, PBM_GETRANGE, FALSE).value_or(-1)};
}

// Nothing of the window or its controls waits to be painted.
bool FullyPainted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) {
    return false;
  }
  for (HWND child : Children(window)) {
    if (GetUpdateRect(child, nullptr, FALSE)) {
      return false;
    }
  }
  return true;
}

// How many pixels of the middle row of the bar, as the screen shows it, are
// of each colour.
struct BarPixels {
  int yellow = 0;
  int background = 0;
  int width = 0;
};

BarPixels ReadBarPixels(HWND bar) {
  RECT inside{};
  GetClientRect(bar, &inside);
  MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&inside), 2);
  BarPixels pixels;
  HDC screen = GetDC(nullptr);
  const int row = (inside.top + inside.bottom) / 2;
  for (int x = inside.left + 2; x < inside.right - 2; ++x) {
    const COLORREF colour = GetPixel(screen, x, row);
    pixels.yellow += colour == RGB(255, 255, 0);
    pixels.background += colour == RGB(0, 96, 96);
    ++pixels.width;
  }
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Each run is held until the test has looked: the window must be painted
// when it appears and after every run, and again when it is asked to while
// a run lasts, and the rest of the program must take no input.
TEST_F(BatchWindows, ProgressWindowIsDrawnAndKeptDrawnWhileEachRunLasts) {
  HeldRuns held;
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Held));
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    WriteSound(name, ReferenceWave(1));
  }
  ASSERT_TRUE(Select({"a.wav", "b.wav", "c.wav"}));

  for (int runsDone = 0; runsDone < 3; ++runsDone) {
    SCOPED_TRACE("while run " + std::to_string(runsDone + 1) + " lasts");
    ASSERT_TRUE(held.WaitForRunToStart());
    HWND progress = quillmend_->program().WaitForWindow(
        {.className = "#32770", .title = kProgressCaption, .owner = frame()});
    ASSERT_NE(progress, nullptr);
    const ProgressSeen seen = ReadProgress(progress);
    EXPECT_EQ(seen.label, runsDone == 0 ? "Files Completed:" : "Files Converted:");
    EXPECT_EQ(seen.count, std::to_string(runsDone));
    EXPECT_EQ(seen.position, runsDone);
    EXPECT_EQ(seen.lowest, 0);
    EXPECT_EQ(seen.highest, 3);
    EXPECT_FALSE(IsWindowEnabled(frame()));

    EXPECT_TRUE(WaitUntil([&] { return FullyPainted(progress); }));
    HWND bar = FindControl(progress, kProgressBar);
    const BarPixels pixels = ReadBarPixels(bar);
    const int filled = pixels.width * runsDone / 3;
    EXPECT_NEAR(pixels.yellow, filled, 3);
    EXPECT_NEAR(pixels.background, pixels.width - filled, 3);
    EXPECT_TRUE(TakeScreenshot(std::string(QUILLMEND_SCREENSHOT_FOLDER) + "/batch_progress_run" +
                               std::to_string(runsDone + 1) + ".png"));

    // As when another window has covered it and moves away.
    RedrawWindow(progress, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    EXPECT_TRUE(WaitUntil([&] { return FullyPainted(progress); }));
    held.Release();
  }

  EXPECT_EQ(AcceptSummary(),
            std::string("0 wav files converted.  3 files not converted.") + kTwoCountEnd);
  ExpectBatchOver();
}

}  // namespace
}  // namespace window_driver
