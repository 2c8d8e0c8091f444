// The batch's rules that need no window system: the selection, the command
// line, the clip names, the summary and the report's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_findings.h"
#include "batch_messages.h"
#include "batch_report.h"
#include "expected_clip_name.h"
#include "file_dialog_error.h"
#include "voxpak_command_line.h"
#include "voxpak_run_end.h"
#include "wave_selection.h"

namespace {

using namespace std::string_literals;
using quillmend::ReadWaveSelection;

// One buffer as the file dialog leaves it, the offset at which the first file name starts in it,
// and what ReadWaveSelection must give for the two. Since complete starts as true, only the cut
// selections spell it out, as a trailing false.
struct SelectionCase {
  const char* what;
  std::string buffer;
  std::size_t offset;
  std::string folder;
  std::vector<std::string> names;
  bool complete = true;
};

// In the several-files form the folder ends in a NUL just before the offset, and each name after
// it ends in a NUL, with an empty name closing the list. In the one-file form the buffer is a full
// path, and the offset points behind its last backslash. The folder is the text before the offset,
// without that NUL, and always with one backslash added. So the one-file form gives a doubled
// backslash.
TEST(ReadWaveSelection, TakesBothFormsApartWithOneFolderRule) {
  // The s suffix is needed: a plain literal turned into a string would stop at its first NUL and
  // lose the names. "D:\sounds" has 9 characters and a NUL at index 9, so its first name starts at
  // 10; in "D:\sounds\radio1.wav" the name also starts at 10, behind the backslash. A single file
  // is complete with one NUL after its name, whatever follows, while a list needs the empty name
  // too. An offset past the end takes the whole buffer as the folder and gives no names.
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
      {"no ending empty name: the buffer's end ends the list, cut", "C:\\w\0a.wav\0b.wav\0"s, 5,
       "C:\\w\\", {"a.wav", "b.wav"}, false},
      {"a name cut at the buffer's end", "C:\\w\0a.wav\0b.w"s, 5, "C:\\w\\", {"a.wav", "b.w"},
       false},
      {"bytes the dialog did not write", "C:\\w\0a.wav\0b.w\x01\x01\x01"s, 5, "C:\\w\\",
       {"a.wav", "b.w\x01\x01\x01"}, false},
      {"one file, nothing written after its NUL", "D:\\s\\a.wav\0\x01\x01"s, 5, "D:\\s\\\\",
       {"a.wav"}},
      {"one file cut at the buffer's end", "D:\\s\\a.w"s, 5, "D:\\s\\\\", {"a.w"}, false},
      {"an offset past the end", "C:\\w\\a.wav"s, 99, "C:\\w\\a.wav\\", {}, false},
  };
  for (const auto& c : cases) {
    const auto selection = ReadWaveSelection(c.buffer, c.offset);
    // The folder must be right for cut selections as well, so it is compared in every case.
    EXPECT_EQ(selection.batchFolder, c.folder) << c.what;
    EXPECT_EQ(selection.names, c.names) << c.what;
    // A cut selection still hands over the names read so far, even a partial one such as "b.w".
    // This flag is the only sign that the list can't be relied on.
    EXPECT_EQ(selection.complete, c.complete) << c.what;
  }
}

// The folders come with their closing backslash, and the command line joins them to the names
// without adding one. A folder passed without it would run into the file name.
TEST(VoxpakCommandLine, QuotesTheProgramAndTheWaveFile) {
  using quillmend::VoxpakCommandLine;
  EXPECT_EQ(VoxpakCommandLine("C:\\tools\\", "D:\\sounds\\", "radio1.wav"),
            R"("C:\tools\voxpak.exe" -c "D:\sounds\radio1.wav")");
  // The doubled backslash is what ReadWaveSelection gives for a single file. It must go through
  // unchanged, neither folded into one nor doubled again.
  EXPECT_EQ(VoxpakCommandLine("C:\\w\\", "C:\\w\\\\", "a.wav"), R"("C:\w\voxpak.exe" -c "C:\w\\a.wav")");
  EXPECT_EQ(VoxpakCommandLine("C:\\Program Files\\q m\\", "D:\\my sounds\\", "radio one.wav"),
            R"("C:\Program Files\q m\voxpak.exe" -c "D:\my sounds\radio one.wav")");
  // The last argument, left out above, puts --convert between -c and the wave file.
  EXPECT_EQ(VoxpakCommandLine("C:\\tools\\", "D:\\sounds\\", "loud.wav", true),
            R"("C:\tools\voxpak.exe" -c --convert "D:\sounds\loud.wav")");
}

// Each text must come back whole from the program's start-up parsing:
// 2n backslashes and a '"' give n backslashes and end the quote, 2n + 1 give
// n backslashes and a literal '"'; other backslashes are literal.
TEST(VoxpakCommandLine, QuotesAnArgumentByThePlatformsRules) {
  const struct {
    const char* text;
    const char* quoted;
  } cases[] = {
      {R"(D:\sounds\radio1.wav)", R"("D:\sounds\radio1.wav")"},
      {R"(D:\my sounds\\a.wav)", R"("D:\my sounds\\a.wav")"},
      {R"(Z:\w\a"b.wav)", R"("Z:\w\a\"b.wav")"},
      {R"(Z:\w\a\"b.wav)", R"("Z:\w\a\\\"b.wav")"},
      {R"("quoted")", R"("\"quoted\"")"},
      {R"(D:\sounds\)", R"("D:\sounds\\")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quillmend::QuotedArgument(c.text), c.quoted) << c.text;
  }
  // The whole command line has to use the same quoting for the wave file, not just put quotes
  // around it.
  EXPECT_EQ(quillmend::VoxpakCommandLine("C:\\tools\\", "Z:\\w\\", "a\"b.wav"),
            R"("C:\tools\voxpak.exe" -c "Z:\w\a\"b.wav")");
}

TEST(VoxpakCommandLine, KeepsLongPathsWholeUpToWhatAProcessCanTake) {
  using quillmend::kLongestCommandLine;
  using quillmend::VoxpakCommandLine;
  // This folder has 3 + 300 + 1 = 304 characters and the name below 254, so the path alone is 558
  // characters long and any small fixed buffer would cut it.
  const std::string folder = "C:\\" + std::string(300, 'f') + "\\";
  const std::string name = std::string(250, 'n') + ".wav";
  EXPECT_EQ(VoxpakCommandLine("C:\\t\\", folder, name),
            "\"C:\\t\\voxpak.exe\" -c \"" + folder + name + "\"");

  // "C:\t\voxpak.exe" -c "" takes 24 characters around the wave file's path.
  const std::size_t around = std::string(R"("C:\t\voxpak.exe" -c "")").size();
  // With an empty folder the name is the whole path, and an x needs no escaping, so each one adds
  // exactly one character and the line comes out at the limit itself.
  const std::string longest(kLongestCommandLine - around, 'x');
  // This has to be an ASSERT: the next line reads through the result, which must not be done when
  // it is empty.
  ASSERT_TRUE(VoxpakCommandLine("C:\\t\\", "", longest));
  EXPECT_EQ(VoxpakCommandLine("C:\\t\\", "", longest)->size(), kLongestCommandLine);
  // One character over the limit gives an empty result instead of a shortened command line, which
  // would name another file.
  EXPECT_FALSE(VoxpakCommandLine("C:\\t\\", "", longest + "x"));
}

// A closing ".wav" in any mix of case is replaced by ".lh", and the rest of the name keeps its
// case. Only the last one goes, so "archive.wav.wav" becomes "archive.wav.lh". Any other name gets
// ".lh" appended: "wav" has no dot and becomes "wav.lh", while ".wav" is all extension and becomes
// ".lh".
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

// Builds findings from counts alone. The missing and shortened clips are among the runs done,
// while the files not attempted come on top of them: 33 runs and 88 not attempted make 121
// selected.
quillmend::BatchFindings Findings(std::size_t runsDone, std::size_t missing,
                                  std::size_t shortened = 0, std::size_t notAttempted = 0,
                                  quillmend::BatchStop stop = quillmend::BatchStop::None) {
  quillmend::BatchFindings findings;
  findings.selected = runsDone + notAttempted;
  findings.stop = stop;
  findings.runsDone = runsDone;
  // The resized lists hold empty entries, which is enough for a summary that only counts them. A
  // test that expects their names has to fill them in itself.
  findings.missing.resize(missing);
  findings.shortened.resize(shortened);
  findings.notAttempted.resize(notAttempted);
  return findings;
}

// These findings need real entries, because the summary names the converted waves. They are part
// of runsDone, so it must be at least the number of waves.
quillmend::BatchFindings Converted(std::size_t runsDone, const std::vector<std::string>& waves) {
  quillmend::BatchFindings findings = Findings(runsDone, 0);
  for (const std::string& wave : waves) findings.converted.push_back({wave, "48000 Hz, 2 channels, 24 bits"});
  return findings;
}

// The converted count is the runs done less the missing clips, 5 - 2 = 3. With nothing to report,
// the report file isn't mentioned; with missing clips the last line says "Errors reported", and
// with only shortened or converted files "Reported". At most three converted waves are named, so
// five end in "and 2 more".
TEST(BatchSummary, SaysAllConvertedOrCountsTheMissingClipsAndNamesTheReport) {
  using quillmend::batch_messages::ReportOutcome;
  using quillmend::batch_messages::Summary;
  const std::string report = "D:\\snd\\ParlConvErrors.txt";
  const struct {
    quillmend::BatchFindings findings;
    ReportOutcome outcome;
    std::string summary;
    // Left empty, the summary gives no reason line below the one about the report file.
    std::string whyNotWritten = "";
  } cases[] = {
      {Findings(0, 0), ReportOutcome::Written, "All 0 wav files converted."},
      {Findings(3, 0), ReportOutcome::Written, "All 3 wav files converted."},
      {Findings(5, 2), ReportOutcome::Written,
       "3 wav files converted.  2 files not converted.\r\n"
       " Errors reported in file: D:\\snd\\ParlConvErrors.txt"},
      {Findings(1, 1), ReportOutcome::Written,
       "0 wav files converted.  1 files not converted.\r\n"
       " Errors reported in file: D:\\snd\\ParlConvErrors.txt"},
      {Findings(5, 2), ReportOutcome::NotWritten,
       "3 wav files converted.  2 files not converted.\r\n"
       " The report file D:\\snd\\ParlConvErrors.txt could not be written."},
      {Findings(5, 2), ReportOutcome::NotWritten,
       "3 wav files converted.  2 files not converted.\r\n"
       " The report file D:\\snd\\ParlConvErrors.txt could not be written.\r\n"
       " Access is denied.",
       "Access is denied."},
      {Findings(4, 0, 2), ReportOutcome::Written,
       "All 4 wav files converted.\r\n 2 clips shortened to their first 5.06 s.\r\n"
       " Reported in file: D:\\snd\\ParlConvErrors.txt"},
      {Converted(3, {"a.wav", "b.wav"}), ReportOutcome::Written,
       "All 3 wav files converted.\r\n"
       " 2 files converted to 8000 Hz 16-bit mono: a.wav (48000 Hz, 2 channels, 24 bits), "
       "b.wav (48000 Hz, 2 channels, 24 bits).\r\n"
       " Reported in file: D:\\snd\\ParlConvErrors.txt"},
      {Converted(5, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}), ReportOutcome::Written,
       "All 5 wav files converted.\r\n"
       " 5 files converted to 8000 Hz 16-bit mono: a.wav (48000 Hz, 2 channels, 24 bits), "
       "b.wav (48000 Hz, 2 channels, 24 bits), c.wav (48000 Hz, 2 channels, 24 bits) and 2 more.\r\n"
       " Reported in file: D:\\snd\\ParlConvErrors.txt"},
      {Findings(2, 1, 1, 3), ReportOutcome::Written,
       "1 wav files converted.  1 files not converted.\r\n"
       " 3 files not attempted: the batch was cancelled.\r\n"
       " 1 clips shortened to their first 5.06 s.\r\n"
       " Errors reported in file: D:\\snd\\ParlConvErrors.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(c.findings, report, c.outcome, c.whyNotWritten), c.summary);
  }
}

// "All N converted" only where every file ran and wrote its clip.
TEST(BatchSummary, SaysHowManyOfHowManyWereConvertedBeforeABatchStopped) {
  using quillmend::BatchStop;
  using quillmend::batch_messages::ReportOutcome;
  using quillmend::batch_messages::Summary;
  // Findings would set selected to the 3 runs done. Raising it to 10 leaves 7 files that no list
  // holds, so the summary says "2 of 10" without a line on files not attempted.
  auto notStarted = Findings(3, 1);
  notStarted.selected = 10;
  notStarted.stop = BatchStop::VoxpakNotStarted;
  // The stop changes the headline only if files were left over: 3 runs with 1 missing and 2 not
  // attempted give "2 of 5", but a cancelled batch whose 4 selected files all ran reads like a
  // finished one.
  const struct {
    quillmend::BatchFindings findings;
    std::string summary;
  } cases[] = {
      {Findings(0, 0, 0, 0, BatchStop::VoxpakNotFound),
       "No wav file converted: the conversion utility was not found."},
      {Findings(0, 0, 0, 0, BatchStop::CodecLibraryNotFound),
       "No wav file converted: the codec library of the conversion utility was not found."},
      {Findings(0, 0, 0, 0, BatchStop::VoxpakNotStarted),
       "No wav file converted: the conversion utility could not be started."},
      {notStarted,
       "2 of 10 wav files converted before the conversion utility could not be started.  "
       "1 files not converted.\r\n Errors reported in file: R"},
      {Findings(33, 0, 0, 88, BatchStop::Cancelled),
       "33 of 121 wav files converted before the batch was cancelled.\r\n"
       " 88 files not attempted: the batch was cancelled.\r\n Reported in file: R"},
      {Findings(3, 1, 0, 2, BatchStop::Cancelled),
       "2 of 5 wav files converted before the batch was cancelled.  1 files not converted.\r\n"
       " 2 files not attempted: the batch was cancelled.\r\n Errors reported in file: R"},
      // Cancelled during the last runs: every file ran after all.
      {Findings(4, 0, 0, 0, BatchStop::Cancelled), "All 4 wav files converted."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(c.findings, "R", ReportOutcome::Written), c.summary);
  }
}

// 0x7FFFFFFF, the largest value without the top bit, still counts as an exit status. Of the values
// with that bit set, the three loader statuses mean that the program never started, and the others
// here are crashes.
TEST(VoxpakRunEnd, TellsTheLoadersStatusesFromCrashesAndExitStatuses) {
  using Kind = quillmend::VoxpakRunEnd::Kind;
  const struct {
    std::uint32_t exitCode;
    Kind kind;
    std::string reason;
  } cases[] = {
      {0, Kind::Exited, ""},
      {1, Kind::Exited, ""},
      {0x7FFFFFFF, Kind::Exited, ""},
      {0xC0000135, Kind::NotStarted,
       "the system's loader ended it with status 0xC0000135, a library it needs was not found"},
      {0xC0000138, Kind::NotStarted,
       "the system's loader ended it with status 0xC0000138, a library it needs lacks an operation "
       "it imports by number"},
      {0xC000007B, Kind::NotStarted,
       "the system's loader ended it with status 0xC000007B, it or a library it needs is not a "
       "valid program for this system"},
      {0xC0000005, Kind::Crashed, "exception code 0xC0000005"},
      {0xC00000FD, Kind::Crashed, "exception code 0xC00000FD"},
      {0x80000003, Kind::Crashed, "exception code 0x80000003"},
  };
  for (const auto& c : cases) {
    const auto end = quillmend::WindowsRunEnd(c.exitCode);
    // A failure shows the code in decimal, so 0xC0000005 appears as 3221225477.
    EXPECT_EQ(end.kind, c.kind) << c.exitCode;
    EXPECT_EQ(end.reason, c.reason) << c.exitCode;
  }
}

// What the report says of a run without a clip: Voxpak's own words when it
// ended on its own, else how it ended, whatever it wrote as it died.
TEST(VoxpakRunEnd, ReplacesTheMessagesOfARunThatDidNotEndOnItsOwn) {
  using quillmend::VoxpakMessageForReport;
  using Kind = quillmend::VoxpakRunEnd::Kind;
  const std::string dump = "Unhandled exception: page fault\r\nRegister dump:\r\n EAX:00000000\r\n";
  // The empty braces stand for a run that ended on its own, the one case in which Voxpak's output
  // reaches the report.
  EXPECT_EQ(VoxpakMessageForReport("Failed to parse a.wav\r\n", {}), "Failed to parse a.wav");
  EXPECT_EQ(VoxpakMessageForReport("", {}), "Voxpak wrote no clip and no message.");
  EXPECT_EQ(VoxpakMessageForReport(dump, quillmend::WindowsRunEnd(0xC0000005)),
            "Voxpak ended abnormally (exception code 0xC0000005).");
  EXPECT_EQ(VoxpakMessageForReport("", quillmend::WindowsRunEnd(0xC0000135)),
            "Voxpak could not start: the system's loader ended it with status 0xC0000135, a "
            "library it needs was not found.");
  // The unfinished output is dropped, and the 30 given here comes back in the text as the seconds
  // waited.
  EXPECT_EQ(VoxpakMessageForReport("half a line", quillmend::TimedOutRunEnd(30)),
            "Voxpak did not end within 30 seconds and was stopped.");
  // An end built by hand shows that the reason is put into the text as it stands, whichever system
  // worded it.
  EXPECT_EQ(VoxpakMessageForReport("", {Kind::Crashed, "signal 6, SIGABRT"}),
            "Voxpak ended abnormally (signal 6, SIGABRT).");
}

TEST(BatchMessages, SayWhatTheyAreAbout) {
  using quillmend::batch_messages::ConvertQuestion;
  // The count only chooses between "are" and "is"; the rest of the question stays in the plural.
  EXPECT_EQ(ConvertQuestion(2, "x.wav", "48000 Hz, 2 channels, 24 bits"),
            "2 of the selected files are not 8000 Hz 16-bit mono (for example x.wav: 48000 Hz, 2 channels, "
            "24 bits). Convert them while compressing?");
  EXPECT_EQ(ConvertQuestion(1, "y.wav", "22050 Hz, 1 channel, 8 bits"),
            "1 of the selected files is not 8000 Hz 16-bit mono (for example y.wav: 22050 Hz, 1 channel, "
            "8 bits). Convert them while compressing?");
  EXPECT_EQ(quillmend::batch_messages::SelectionCut(1511),
            "The file dialog could not pass on all the files selected, only the first 1511. "
            "No file was converted.\r\nSelect fewer files at a time.");
}

TEST(BatchMessages, FileOpenErrorShowsTheCodeInDecimal) {
  EXPECT_EQ(FileOpenError(12291), "File open error# 12291");
}

TEST(ReportText, ListsMissingClipsWithVoxpaksMessageThenTheOtherLists) {
  quillmend::BatchFindings findings;
  // Each entry holds the clip, the wave and the message, in that order, and the report puts the
  // wave in brackets behind its clip.
  findings.missing = {{"x.lh", "x.wav", "Failed to parse D:\\x.wav"},
                      {"two words.lh", "two words.wav", "Conversion failed"}};
  // The lists still empty at this point must leave no heading behind.
  EXPECT_EQ(quillmend::ReportText(findings),
            "x.lh (x.wav): Failed to parse D:\\x.wav\r\n"
            "two words.lh (two words.wav): Conversion failed\r\n");
  // The same findings are filled further, so the lines for the missing clips must come out
  // unchanged. The report has its own order, converted, shortened, not attempted, whatever order
  // the lists are filled in. Shortened files are listed by clip, the other two by wave.
  findings.shortened = {"long.lh", "longer.lh"};
  findings.notAttempted = {"c.wav"};
  findings.converted = {{"long.wav", "44100 Hz, 2 channels, 16 bits"}, {"f.wav", "96000 Hz, 1 channel, 32-bit float"}};
  EXPECT_EQ(quillmend::ReportText(findings),
            "x.lh (x.wav): Failed to parse D:\\x.wav\r\n"
            "two words.lh (two words.wav): Conversion failed\r\n"
            "Converted to 8000 Hz 16-bit mono from: long.wav (44100 Hz, 2 channels, 16 bits), "
            "f.wav (96000 Hz, 1 channel, 32-bit float)\r\n"
            "Shortened to their first 5.06 s: long.lh, longer.lh\r\n"
            "Not attempted, the batch was cancelled: c.wav\r\n");
  EXPECT_EQ(quillmend::ReportText({}), "");
}

// The report gives each missing clip one line, so line breaks inside a message become " / " and
// the one at its end is dropped.
TEST(OneLineVoxpakMessage, JoinsTheLinesOrSaysThatThereWereNone) {
  using quillmend::OneLineVoxpakMessage;
  EXPECT_EQ(OneLineVoxpakMessage("Not a wave file\r\nFailed to parse a.wav\r\n"),
            "Not a wave file / Failed to parse a.wav");
  EXPECT_EQ(OneLineVoxpakMessage("one line without an end"), "one line without an end");
  // Blank lines, whether ended by CR LF or by LF alone, count as no message, just like empty
  // output.
  EXPECT_EQ(OneLineVoxpakMessage("\r\n\n"), "Voxpak wrote no clip and no message.");
  EXPECT_EQ(OneLineVoxpakMessage(""), "Voxpak wrote no clip and no message.");
}

}  // namespace
