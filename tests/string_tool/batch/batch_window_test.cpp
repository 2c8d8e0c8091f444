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

#include "batch_findings.h"
#include "file_dialog.h"
#include "quillmend_under_test.h"
#include "system_error.h"
#include "test_waves.h"
#include "window_driver.h"

namespace window_driver {
namespace {

using batch_test::ConvertibleWave;
using batch_test::OtherFormatWave;
using batch_test::ReferenceWave;

constexpr int kBatchButton = 10206;
constexpr int kProgressBar = 24101;
constexpr int kProgressCount = 24102;
constexpr int kProgressLabel = 24103;
constexpr int kProgressFile = 24104;
constexpr int kProgressPosition = 24105;
constexpr char kDialogTitle[] = "Select wav Files to Convert";
constexpr char kSummaryCaption[] = "Wav File Conversions Completed";
constexpr char kProgressCaption[] = "Wav files Converted";
constexpr char kReport[] = "ParlConvErrors.txt";
constexpr char kConvertCaption[] = "Convert wav Files";
constexpr char kConvertQuestionOfB[] =
    "1 of the selected files is not 8000 Hz 16-bit mono (for example b.wav: 22050 Hz, 1 channel, 8 bits). "
    "Convert them while compressing?";
const std::string kErrorsReported = "\r\n Errors reported in file: ";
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

// Runs a program with the command line and waits for its end; its exit
// status, and what it wrote on its error stream when asked for.
int RunAndWait(std::string commandLine, const std::string& workingFolder,
               std::string* errorStream = nullptr) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inheritable, 65536)) {
    return -1;
  }
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writing;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, workingFolder.c_str(), &startup,
                                      &process) != 0;
  CloseHandle(writing);
  if (!started) {
    CloseHandle(reading);
    return -1;
  }
  std::string messages;
  char bytes[4096];
  DWORD read = 0;
  while (ReadFile(reading, bytes, sizeof bytes, &read, nullptr) && read > 0) {
    messages.append(bytes, read);
  }
  CloseHandle(reading);
  WaitForSingleObject(process.hProcess, static_cast<DWORD>(kBatchPatience.count()));
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (errorStream != nullptr) {
    *errorStream = messages;
  }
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
    started_ = CreateSemaphoreA(nullptr, 0, 1000, (name + "-started").c_str());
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
  // The run started signal of each started run is taken once.
  bool NoFurtherRunStarted() { return !WaitForRunToStart(milliseconds(300)); }
  HeldRuns& operator=(const HeldRuns&) = delete;

  bool WaitForRunToStart(milliseconds timeout = kPatience) {
    return WaitForSingleObject(started_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
  }
  void Release() { SetEvent(release_); }

 private:
  HANDLE started_;
  HANDLE release_;
};

// Where voxpak.exe is: in Quillmend's current folder, beside a copy of
// quillmend.exe in a folder of its own, nowhere, in the current folder
// without its codec library or with a file there that is no library, or a
// stand-in that holds each run in the current folder.
enum class Voxpak { Real, BesideProgram, Missing, WithoutLibrary, BrokenLibrary, Held };

// How many Voxpak runs Quillmend keeps going at once; 0 leaves it to the
// machine's processor count.
void SetParallelRuns(int processes) {
  SetEnvironmentVariableA("QUILLMEND_BATCH_PROCESSES",
                          processes == 0 ? nullptr : std::to_string(processes).c_str());
}

// Each test has a folder C:\quillmend-window\batch\<test>\ with the tools
// folder, Quillmend's current folder with voxpak.exe and its codec library
// in it, and the sounds folder with the wave files. Quillmend itself is a
// copy in the program folder, so that no voxpak.exe is beside it unless the
// test puts one there.
class BatchWindows : public ::testing::Test {
 protected:
  void Start(Voxpak voxpak = Voxpak::Real, const std::string& toolsName = "tools",
             const std::string& soundsName = "sounds") {
    // The wave dialog's folder is remembered from the last test otherwise.
    DeleteUserRegistryKey(kQuillmendSettingsKey);
    tools_ = TestFolder(base_ + toolsName);
    sounds_ = TestFolder(base_ + soundsName);
    program_ = TestFolder(base_ + "program");
    ASSERT_TRUE(CopyInto(QUILLMEND_EXE, program_ + "quillmend.exe"));
    const std::string voxpakFolder = voxpak == Voxpak::BesideProgram ? program_ : tools_;
    if (voxpak == Voxpak::Real || voxpak == Voxpak::BesideProgram) {
      ASSERT_TRUE(CopyInto(BATCH_VOXPAK_FOLDER "/voxpak.exe", voxpakFolder + "voxpak.exe"));
      ASSERT_TRUE(CopyInto(BATCH_VOXPAK_FOLDER "/ST80W.dll", voxpakFolder + "ST80W.dll"));
    } else if (voxpak == Voxpak::WithoutLibrary || voxpak == Voxpak::BrokenLibrary) {
      ASSERT_TRUE(CopyInto(BATCH_VOXPAK_FOLDER "/voxpak.exe", tools_ + "voxpak.exe"));
      if (voxpak == Voxpak::BrokenLibrary) {
        ASSERT_TRUE(WriteTestFile(tools_ + "ST80W.dll", "not a library"));
      }
    } else if (voxpak == Voxpak::Held) {
      ASSERT_TRUE(CopyInto(HELD_VOXPAK_EXE, tools_ + "voxpak.exe"));
      ASSERT_TRUE(WriteTestFile(tools_ + "ST80W.dll", "the stand-in loads no library"));
    }
    quillmend_.emplace(tools_, program_ + "quillmend.exe");
    ASSERT_TRUE(quillmend_->ready());
  }

  void TearDown() override {
    SetParallelRuns(0);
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
    // From the second batch on, the dialog opens in the sounds folder.
    const auto inSounds = [&] { return ShownFolderName(dialog) == LeafName(sounds_); };
    if (!inSounds() && (!TypeAndOpen(dialog, sounds_) || !WaitUntil(inSounds))) {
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

  // Waits for the question whether to convert, answers it, and gives its text.
  std::string AnswerConvertQuestion(int answer) {
    HWND question = quillmend_->WaitForOwnedDialog(kConvertCaption, kBatchPatience);
    if (question == nullptr) {
      return "<no question>";
    }
    const std::string text = ReadText(FindControl(question, 0xFFFF));
    Click(FindControl(question, answer));
    EXPECT_TRUE(WaitUntilGone(question));
    return text;
  }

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
  std::string ClipByVoxpak(const std::string& wave, const std::string& options = "-c") {
    const std::string folder = TestFolder(base_ + "reference");
    EXPECT_TRUE(WriteTestFile(folder + "r.wav", wave));
    EXPECT_EQ(RunAndWait("\"" + tools_ + "voxpak.exe\" " + options + " \"" + folder + "r.wav\"", tools_), 0);
    return ReadTestFile(folder + "r.lh");
  }

  // The report's line for a sound that voxpak.exe does not compress: its
  // clip, its name and what voxpak.exe itself says about it.
  std::string MissingLine(const std::string& wave) {
    std::string messages;
    EXPECT_EQ(RunAndWait("\"" + tools_ + "voxpak.exe\" -c \"" + sounds_ + wave + "\"", tools_,
                         &messages),
              1);
    EXPECT_FALSE(messages.empty());
    return wave.substr(0, wave.size() - 4) + ".lh (" + wave +
           "): " + quillmend::OneLineVoxpakMessage(messages) + "\r\n";
  }

  std::string ReportPath() const { return sounds_ + kReport; }

  // A batch of a.wav to d.wav through the held stand-in, `processes` at once.
  void StartHeldBatchOfFour(int processes) {
    SetParallelRuns(processes);
    ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Held));
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
      WriteSound(name, ReferenceWave(1));
    }
    ASSERT_TRUE(Select({"a.wav", "b.wav", "c.wav", "d.wav"}));
  }

  std::string base_ =
      std::string("batch\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
  std::string program_;
  std::string tools_;
  std::string sounds_;
  std::optional<QuillmendUnderTest> quillmend_;

 private:
  static bool CopyInto(const std::string& unixPath, const std::string& target) {
    return CopyFileA(WindowsPath(unixPath).c_str(), target.c_str(), FALSE) != 0;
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
            "3 wav files converted.  2 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
  // The report lands in the folder of the selection.
  EXPECT_EQ(ReadTestFile(ReportPath()), MissingLine("b.wav") + MissingLine("d.wav"));
  for (const char* clip : {"a.lh", "c.lh", "e.lh"}) {
    EXPECT_TRUE(Exists(sounds_ + clip)) << clip;
  }
  for (const char* clip : {"b.lh", "d.lh"}) {
    EXPECT_FALSE(Exists(sounds_ + clip)) << clip;
  }
}

// Waves that Voxpak takes only converted bring one question: No keeps
// Voxpak's strict check, Yes converts them on their way into their clips,
// exactly as voxpak -c --convert does, and the summary and the report say so.
TEST_F(BatchWindows, WavesInOtherFormatsAreConvertedOnlyWhenTheUserSaysYes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ConvertibleWave());
  WriteSound("d.wav", OtherFormatWave());
  ASSERT_TRUE(Select({"a.wav", "b.wav", "d.wav"}));
  EXPECT_EQ(AnswerConvertQuestion(IDNO), kConvertQuestionOfB);
  EXPECT_EQ(AcceptSummary(),
            "1 wav files converted.  2 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(ReportPath()), MissingLine("b.wav") + MissingLine("d.wav"));
  EXPECT_FALSE(Exists(sounds_ + "b.lh"));

  ASSERT_TRUE(Select({"a.wav", "b.wav", "d.wav"}));
  EXPECT_EQ(AnswerConvertQuestion(IDYES), kConvertQuestionOfB);
  EXPECT_EQ(AcceptSummary(),
            "2 wav files converted.  1 files not converted.\r\n"
            " 1 file converted to 8000 Hz 16-bit mono: b.wav (22050 Hz, 1 channel, 8 bits)." +
                kErrorsReported + ReportPath());
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(ReportPath()),
            MissingLine("d.wav") + "Converted to 8000 Hz 16-bit mono from: b.wav (22050 Hz, 1 channel, 8 bits)\r\n");
  EXPECT_EQ(ReadTestFile(sounds_ + "b.lh"), ClipByVoxpak(ConvertibleWave(), "-c --convert"));
  EXPECT_EQ(ReadTestFile(sounds_ + "a.lh"), ClipByVoxpak(ReferenceWave(1)));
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
            "1 wav files converted.  1 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(ReportPath()), MissingLine("a.wav"));
  EXPECT_EQ(ReadTestFile(sounds_ + "a.lh"), earlierClip);
}

TEST_F(BatchWindows, MissingVoxpakIsReportedThenNothingCounts) {
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Missing));
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ReferenceWave(2));
  ASSERT_TRUE(Select({"a.wav", "b.wav"}));

  const BoxSeen error = Accept("Voxpak.exe not found");
  EXPECT_EQ(error.caption, "Voxpak.exe not found");
  // Both places looked at, and why it failed.
  EXPECT_EQ(error.text, "The conversion utility not found.\r\n" + tools_ + "voxpak.exe\r\n" +
                            program_ + "voxpak.exe\r\n" + SystemText(ERROR_FILE_NOT_FOUND));
  // The loop ended at the first name: the next box is the summary.
  EXPECT_EQ(AcceptSummary(), "No wav file converted: the conversion utility was not found.");
  ExpectBatchOver();
  EXPECT_FALSE(Exists(sounds_ + "a.lh"));
  EXPECT_FALSE(Exists(sounds_ + kReport));
  EXPECT_FALSE(Exists(tools_ + kReport));
}

// Without its library every run would fail: the batch says so, naming the
// place where it should be, and runs nothing.
TEST_F(BatchWindows, MissingCodecLibraryIsNamedBeforeAnythingRuns) {
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::WithoutLibrary));
  WriteSound("a.wav", ReferenceWave(1));
  ASSERT_TRUE(Select({"a.wav"}));

  const BoxSeen error = Accept("ST80W.dll not found");
  EXPECT_EQ(error.text,
            "The codec library that the conversion utility needs is not beside it. No file was "
            "converted.\r\n" + tools_ + "ST80W.dll\r\n" + SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(AcceptSummary(),
            "No wav file converted: the codec library of the conversion utility was not found.");
  ExpectBatchOver();
  EXPECT_FALSE(Exists(sounds_ + "a.lh"));
  EXPECT_FALSE(Exists(sounds_ + kReport));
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

// Windows would open another file under a name with a dot or space at its
// end: a selection or a drop that holds one is refused, naming it, and
// nothing runs or is remembered.
TEST_F(BatchWindows, ANameWindowsWouldChangeStopsTheBatchBeforeItStarts) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ReferenceWave(1));
  const auto refusal = [&](std::string firstLine, const char* name) {
    return firstLine.append("\r\n").append(sounds_).append(name).append(
        "\r\nWindows drops a dot or space at the end of a name.");
  };
  ASSERT_TRUE(Select({"a.wav", "b.wav."}));
  EXPECT_EQ(Accept("Error").text, refusal("The chosen file can't be used.", "b.wav."));
  ASSERT_TRUE(DropFiles(frame(), quillmend_->program().processId(), {sounds_ + "a.wav", sounds_ + "b.wav "}));
  EXPECT_EQ(Accept("Error").text, refusal("The dropped file can't be used.", "b.wav "));
  ASSERT_TRUE(Ask(frame(), WM_NULL));
  EXPECT_TRUE(quillmend_->program().Windows({.className = "#32770", .owner = frame()}).empty());
  EXPECT_FALSE(Exists(sounds_ + "a.lh"));
  EXPECT_FALSE(Exists(sounds_ + "b.lh"));
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Waves"), std::nullopt);
}

TEST_F(BatchWindows, SummaryStillComesWhenTheReportCannotBeWritten) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("good.wav", ReferenceWave(1));
  WriteSound("bad.wav", OtherFormatWave());
  // A folder of the report's name keeps the file from being created.
  std::filesystem::create_directory(sounds_ + kReport);
  ASSERT_TRUE(Select({"good.wav", "bad.wav"}));

  EXPECT_EQ(AcceptSummary(), "1 wav files converted.  1 files not converted.\r\n The report file " +
                                ReportPath() + " could not be written.\r\n " +
                                quillmend::SystemErrorText(quillmend::FolderGivenError()));
  ExpectBatchOver();
  EXPECT_TRUE(std::filesystem::is_directory(sounds_ + kReport));
}

// A library that the system's loader refuses: each file's line in the
// report gives the loader's status instead of "no message".
TEST_F(BatchWindows, RunsThatTheLoaderRefusesAreReportedWithItsStatus) {
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::BrokenLibrary));
  WriteSound("a.wav", ReferenceWave(1));
  WriteSound("b.wav", ReferenceWave(2));
  ASSERT_TRUE(Select({"a.wav", "b.wav"}));
  EXPECT_EQ(AcceptSummary(), "0 wav files converted.  2 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
  const std::string refused = "Voxpak could not start: the system's loader ended it with status 0xC";
  const std::string report = ReadTestFile(ReportPath());
  EXPECT_EQ(report.find("a.lh (a.wav): " + refused), 0u) << report;
  EXPECT_NE(report.find("\r\nb.lh (b.wav): " + refused), std::string::npos) << report;
}

// The progress window as it is while a run lasts.
struct ProgressSeen {
  std::string label;
  std::string count;
  LRESULT position = -1;
  LRESULT lowest = -1;
  LRESULT highest = -1;
  std::string file;
  std::string place;  // "n of N"
};

ProgressSeen ReadProgress(HWND progress) {
  HWND bar = FindControl(progress, kProgressBar);
  return {ReadText(FindControl(progress, kProgressLabel)),
          ReadText(FindControl(progress, kProgressCount)), Ask(bar, PBM_GETPOS).value_or(-1),
          Ask(bar, PBM_GETRANGE, TRUE).value_or(-1), Ask(bar, PBM_GETRANGE, FALSE).value_or(-1),
          ReadText(FindControl(progress, kProgressFile)),
          ReadText(FindControl(progress, kProgressPosition))};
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
  SetParallelRuns(1);
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Held));
  const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav"};
  for (const auto& name : names) {
    WriteSound(name, ReferenceWave(1));
  }
  ASSERT_TRUE(Select(names));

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
    EXPECT_EQ(seen.file, names[runsDone]);
    EXPECT_EQ(seen.place, std::to_string(runsDone + 1) + " of 3");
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
            "0 wav files converted.  3 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
}

// Cancel while the second of four runs lasts: that run ends, no other
// starts, and the summary and the report cover the two that ran.
TEST_F(BatchWindows, CancelEndsTheBatchOnceTheRunningFileIsDone) {
  HeldRuns held;
  ASSERT_NO_FATAL_FAILURE(StartHeldBatchOfFour(1));
  ASSERT_TRUE(held.WaitForRunToStart());
  held.Release();
  ASSERT_TRUE(held.WaitForRunToStart());
  HWND progress = quillmend_->program().WaitForWindow(
      {.className = "#32770", .title = kProgressCaption, .owner = frame()});
  ASSERT_NE(progress, nullptr);
  HWND cancel = FindControl(progress, IDCANCEL);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ReadText(cancel), "Cancel");
  EXPECT_TRUE(WaitUntil([&] { return ReadProgress(progress).position == 1; }));
  EXPECT_EQ(ReadProgress(progress).file, "b.wav");
  EXPECT_EQ(ReadProgress(progress).place, "2 of 4");
  Click(cancel);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(cancel); }));
  EXPECT_TRUE(held.NoFurtherRunStarted());
  held.Release();

  EXPECT_EQ(AcceptSummary(), "0 of 4 wav files converted before the batch was cancelled.  "
                             "2 files not converted.\r\n"
                             " 2 files not attempted: the batch was cancelled." +
                                 kErrorsReported + ReportPath());
  ExpectBatchOver();
  EXPECT_TRUE(held.NoFurtherRunStarted());
  const std::string silent = "Voxpak wrote no clip and no message.\r\n";
  EXPECT_EQ(ReadTestFile(ReportPath()), "a.lh (a.wav): " + silent + "b.lh (b.wav): " + silent +
                                            "Not attempted, the batch was cancelled: c.wav, d.wav\r\n");
}

// Cancel has the focus from the start: Esc cancels.
TEST_F(BatchWindows, EscCancelsTheBatch) {
  HeldRuns held;
  ASSERT_NO_FATAL_FAILURE(StartHeldBatchOfFour(1));
  ASSERT_TRUE(held.WaitForRunToStart());
  HWND progress = quillmend_->program().WaitForWindow(
      {.className = "#32770", .title = kProgressCaption, .owner = frame()});
  ASSERT_NE(progress, nullptr);
  HWND cancel = FindControl(progress, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] {
    SetForegroundWindow(progress);
    return GetForegroundWindow() == progress;
  }));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(cancel); }));
  held.Release();
  EXPECT_EQ(AcceptSummary(), "0 of 4 wav files converted before the batch was cancelled.  "
                             "1 files not converted.\r\n"
                             " 3 files not attempted: the batch was cancelled." +
                                 kErrorsReported + ReportPath());
  ExpectBatchOver();
}

// Three runs at once out of four files: the fourth starts only when one of
// the three has ended.
TEST_F(BatchWindows, RunsAsManyFilesAtOnceAsAllowed) {
  HeldRuns held;
  ASSERT_NO_FATAL_FAILURE(StartHeldBatchOfFour(3));
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(held.WaitForRunToStart()) << "run " << run + 1;
  }
  EXPECT_TRUE(held.NoFurtherRunStarted());
  HWND progress = quillmend_->program().WaitForWindow(
      {.className = "#32770", .title = kProgressCaption, .owner = frame()});
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(ReadProgress(progress).position, 0);
  EXPECT_EQ(ReadProgress(progress).file, "c.wav");
  EXPECT_EQ(ReadProgress(progress).place, "3 of 4");
  held.Release();
  ASSERT_TRUE(held.WaitForRunToStart());
  EXPECT_TRUE(WaitUntil([&] { return ReadProgress(progress).position == 1; }));
  EXPECT_EQ(ReadProgress(progress).file, "d.wav");
  EXPECT_EQ(ReadProgress(progress).place, "4 of 4");
  for (int run = 0; run < 3; ++run) held.Release();
  EXPECT_EQ(AcceptSummary(),
            "0 wav files converted.  4 files not converted." + kErrorsReported + ReportPath());
  ExpectBatchOver();
}

// The same mixed batch one run at a time and four at once: good waves, a
// wave in another format, a file that is no wave and waves longer than what
// a clip holds.
TEST_F(BatchWindows, ParallelBatchGivesTheSameClipsReportAndSummaryAsASequentialOne) {
  const std::vector<std::string> names = {"a.wav", "b.wav",    "c.wav", "long1.wav",
                                          "d.wav", "long2.wav", "e.wav", "f.wav"};
  const std::vector<std::string> clips = {"a.lh", "c.lh", "long1.lh", "long2.lh", "e.lh", "f.lh"};
  struct Outcome {
    std::string summary;
    std::string report;
    std::vector<std::string> clips;
  };
  std::vector<Outcome> outcomes;
  for (const int processes : {1, 4}) {
    SCOPED_TRACE(std::to_string(processes) + " at once");
    SetParallelRuns(processes);
    if (!quillmend_) {
      ASSERT_NO_FATAL_FAILURE(Start());
      WriteSound("a.wav", ReferenceWave(1));
      WriteSound("b.wav", OtherFormatWave());
      WriteSound("c.wav", ReferenceWave(2));
      WriteSound("long1.wav", ReferenceWave(3, 5200));
      WriteSound("d.wav", "this is no wave file");
      WriteSound("long2.wav", ReferenceWave(4, 7000));
      WriteSound("e.wav", ReferenceWave(5, 5060));  // exactly what a clip holds
      WriteSound("f.wav", ReferenceWave(6));
    } else {
      ASSERT_EQ(quillmend_->ExitWithButton(), 1);
      quillmend_.emplace(tools_, program_ + "quillmend.exe");
      ASSERT_TRUE(quillmend_->ready());
      for (const auto& clip : clips) ASSERT_TRUE(DeleteFileA((sounds_ + clip).c_str()));
      ASSERT_TRUE(DeleteFileA(ReportPath().c_str()));
    }
    ASSERT_TRUE(Select(names));
    Outcome outcome{AcceptSummary(), ReadTestFile(ReportPath()), {}};
    ExpectBatchOver();
    for (const auto& clip : clips) outcome.clips.push_back(ReadTestFile(sounds_ + clip));
    outcomes.push_back(outcome);
  }
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].summary, "6 wav files converted.  2 files not converted.\r\n"
                                 " 2 clips shortened to their first 5.06 s." +
                                     kErrorsReported + ReportPath());
  EXPECT_EQ(outcomes[0].report, MissingLine("b.wav") + MissingLine("d.wav") +
                                    "Shortened to their first 5.06 s: long1.lh, long2.lh\r\n");
  EXPECT_EQ(outcomes[0].clips[0], ClipByVoxpak(ReferenceWave(1)));
  EXPECT_EQ(outcomes[0].clips[3], ClipByVoxpak(ReferenceWave(4, 7000)));
  EXPECT_EQ(outcomes[1].summary, outcomes[0].summary);
  EXPECT_EQ(outcomes[1].report, outcomes[0].report);
  EXPECT_EQ(outcomes[1].clips, outcomes[0].clips);
}

// Started from a shortcut in another folder: voxpak.exe beside the program
// is used. The next wave dialog opens in the folder of that batch.
TEST_F(BatchWindows, VoxpakBesideTheProgramIsUsedAndTheNextDialogOpensInTheBatchFolder) {
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::BesideProgram));
  WriteSound("radio1.wav", ReferenceWave(1));
  ASSERT_TRUE(Select({"radio1.wav"}));
  EXPECT_EQ(AcceptSummary(), "All 1 wav files converted.");
  ExpectBatchOver();
  EXPECT_FALSE(ReadTestFile(sounds_ + "radio1.lh").empty());

  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ShownFolderName(dialog), "sounds");
  ASSERT_TRUE(CancelDialog(dialog));
}

// Wave files dropped on the window: after the count is confirmed, a batch
// of exactly those files, as if chosen in the wave dialog.
TEST_F(BatchWindows, DroppedWavesAreCompressedOnceTheCountIsConfirmed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    WriteSound(name, ReferenceWave(1));
  }
  const std::vector<std::string> dropped = {sounds_ + "c.wav", sounds_ + "a.wav"};
  for (const int answer : {IDNO, IDYES}) {
    ASSERT_TRUE(DropFiles(frame(), quillmend_->program().processId(), dropped));
    HWND question = quillmend_->WaitForOwnedDialog("Compress wav Files");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(ReadText(FindControl(question, 0xFFFF)), "Compress the 2 dropped wav files?");
    Click(FindControl(question, answer));
    ASSERT_TRUE(WaitUntilGone(question));
    if (answer == IDNO) {
      ASSERT_TRUE(Ask(frame(), WM_NULL));
      EXPECT_TRUE(quillmend_->program().Windows({.className = "#32770", .owner = frame()}).empty());
      EXPECT_FALSE(Exists(sounds_ + "a.lh"));
    }
  }
  EXPECT_EQ(AcceptSummary(), "All 2 wav files converted.");
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(sounds_ + "a.lh"), ClipByVoxpak(ReferenceWave(1)));
  EXPECT_TRUE(Exists(sounds_ + "c.lh"));
  EXPECT_FALSE(Exists(sounds_ + "b.lh"));

  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ShownFolderName(dialog), "sounds");
  ASSERT_TRUE(CancelDialog(dialog));
}

// A dropped folder is a batch of the wave files right inside it, in name
// order, once their count is confirmed.
TEST_F(BatchWindows, ADroppedFolderIsABatchOfTheWavesInIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char* name : {"b.wav", "A.WAV", "notes.txt"}) {
    WriteSound(name, ReferenceWave(1));
  }
  ASSERT_TRUE(DropFiles(frame(), quillmend_->program().processId(), {sounds_.substr(0, sounds_.size() - 1)}));
  HWND question = quillmend_->WaitForOwnedDialog("Compress wav Files");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(ReadText(FindControl(question, 0xFFFF)), "Compress the 2 wav files in the dropped folder?\r\n" + sounds_);
  Click(FindControl(question, IDYES));
  EXPECT_EQ(AcceptSummary(), "All 2 wav files converted.");
  ExpectBatchOver();
  EXPECT_EQ(ReadTestFile(sounds_ + "A.lh"), ClipByVoxpak(ReferenceWave(1)));
  EXPECT_TRUE(Exists(sounds_ + "b.lh"));
  EXPECT_FALSE(Exists(sounds_ + "notes.lh"));
}

// A drop while a batch runs is not taken, and a box says why; the batch goes
// on while the box is up.
TEST_F(BatchWindows, ADropDuringABatchSaysThatABatchIsRunning) {
  HeldRuns held;
  ASSERT_NO_FATAL_FAILURE(StartHeldBatchOfFour(1));
  ASSERT_TRUE(held.WaitForRunToStart());
  ASSERT_TRUE(WriteTestFile(sounds_ + "s.txt"));
  ASSERT_TRUE(DropFiles(frame(), quillmend_->program().processId(), {sounds_ + "s.txt"}));
  HWND notice = quillmend_->program().WaitForWindow({.className = "#32770", .title = "Batch Running"});
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(ReadText(FindControl(notice, 0xFFFF)),
            "A batch is running: the dropped files were not taken. Drop them again once the batch is done.");
  for (int run = 2; run <= 4; ++run) {
    held.Release();
    EXPECT_TRUE(held.WaitForRunToStart()) << "run " << run << " with the box up";
  }
  EXPECT_TRUE(IsWindow(notice));
  Click(FindControl(notice, IDOK));
  EXPECT_TRUE(WaitUntilGone(notice));
  held.Release();
  EXPECT_EQ(AcceptSummary().substr(0, 46), "0 wav files converted.  4 files not converted.");
  ExpectBatchOver();
  EXPECT_EQ(ReadText(quillmend_->Control(kTextListingPathField)), "");
}

// The folder of the last batch is where the wave dialog opens, in the next
// run of the program too.
TEST_F(BatchWindows, TheWaveFolderIsRememberedForTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WriteSound("radio1.wav", ReferenceWave(1));
  ASSERT_TRUE(Select({"radio1.wav"}));
  EXPECT_EQ(AcceptSummary(), "All 1 wav files converted.");
  ExpectBatchOver();
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Waves"), sounds_);
  EXPECT_EQ(quillmend_->ExitWithButton(), 1);

  quillmend_.emplace(tools_, program_ + "quillmend.exe");
  ASSERT_TRUE(quillmend_->ready());
  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ShownFolderName(dialog), "sounds");
  ASSERT_TRUE(CancelDialog(dialog));
  // The string file dialogs keep a folder of their own.
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), std::nullopt);
}

// A selection of 1700 files with long names, more than the dialog's
// buffer of old held: every file reaches the batch.
TEST_F(BatchWindows, LargeSelectionReachesTheBatchWhole) {
  HeldRuns held;
  SetParallelRuns(1);
  ASSERT_NO_FATAL_FAILURE(Start(Voxpak::Held));
  constexpr int kFiles = 1700;
  std::string names;
  for (int i = 0; i < kFiles; ++i) {
    char name[80];
    std::snprintf(name, sizeof name, "\"a radio clip of the theater, take %04d.wav\" ", i);
    names += name;
  }
  HWND dialog = OpenWaveDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(TypeAndOpen(dialog, sounds_));
  ASSERT_TRUE(WaitUntil([&] { return ShownFolderName(dialog) == "sounds"; }));
  ASSERT_TRUE(ChooseFile(dialog, names));
  ASSERT_TRUE(held.WaitForRunToStart());
  HWND progress = quillmend_->program().WaitForWindow(
      {.className = "#32770", .title = kProgressCaption, .owner = frame()});
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(ReadProgress(progress).place, "1 of " + std::to_string(kFiles));
  EXPECT_EQ(ReadProgress(progress).file, "a radio clip of the theater, take 0000.wav");
  Click(FindControl(progress, IDCANCEL));
  held.Release();
  const std::string summary = AcceptSummary();
  // Appended, not concatenated: GCC 12 misreads " " + std::string as an overlapping copy.
  std::string notAttempted = " ";
  notAttempted += std::to_string(kFiles - 1);
  notAttempted += " files not attempted";
  EXPECT_NE(summary.find(notAttempted), std::string::npos) << summary;
  EXPECT_NE(ReadTestFile(ReportPath()).find("take 1699.wav\r\n"), std::string::npos);
  ExpectBatchOver();
}

}  // namespace
}  // namespace window_driver
