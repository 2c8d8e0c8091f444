// Quillmend's command line as a black box: arguments, what comes out on the
// standard output and error, exit statuses and files. The same tests run
// against the Linux program and against quillmend.exe given arguments, each
// a copy beside the stand-in voxpak and codec library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "temp_folder.h"
#include "wave_bytes.h"

namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

#if defined(_WIN32)
// Added to the name of each program the tests start or copy, and to the voxpak name expected in
// the "not found" message.
constexpr const char* kExe = ".exe";
#else
constexpr const char* kExe = "";
#endif

// Help must begin with this text and each tested usage error must end with it, compared byte for
// byte, so a change to its spacing or line ends has to be made in the program as well.
const std::string kSynopsis =
    "usage: quillmend export [--force] STRINGS.wch LISTING.txt\n"
    "       quillmend import [--force] [--encoding=cp1252|bytes] LISTING.txt STRINGS.wch\n"
    "       quillmend compress WAVE...\n"
    "       quillmend --help | --version\n";

// The pair of five records (0 Yes, 1 No, 2 absent, 3 empty, 4 Abort) and the
// listing of its three present records.
const std::vector<std::uint8_t> kExampleIndex = {0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x05,
                                                 0x00, 0x00, 0x00, 0x05, 0x00, 0x0A, 0x00};
// The ten bytes run on without separators (3 + 2 + 5), so only the index tells where one record
// ends and the next begins.
const std::string kExampleStrings = "YesNoAbort";
// Records 2 and 3 have no line here, which is why an export of the pair reports 5 records but 3
// lines.
const std::string kExampleListing = "0\tYes\r\n1\tNo\r\n4\tAbort\r\n";

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> ReferenceWave(std::size_t dataBytes) {
  std::vector<std::uint8_t> samples(dataBytes);
  // The cast keeps the low eight bits, so the pattern wraps: i = 36 gives 252 and i = 37 gives 259
  // - 256 = 3.
  for (std::size_t i = 0; i < dataBytes; ++i) samples[i] = static_cast<std::uint8_t>(i * 7);
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", samples);
  return WaveBytes::Riff(body);
}

// GoogleTest makes a new fixture for each test, so no test sees another's files. The programs run
// with the fixture's folder as their working folder, so a relative name in the arguments and the
// same name given to Put, Get or Exists mean one file.
class QuillmendProgram : public ::testing::Test {
 protected:
  // The program is taken from the "fake" subfolder because it looks for voxpak beside itself. The
  // recording voxpak lies one level up, where it is not found by accident.
  static fs::path Program() { return ExecutableFolder() / "fake" / (std::string("quillmend") + kExe); }

  // Only the program can be swapped; the working folder stays the fixture's. The test without
  // voxpak uses this to start a copy from elsewhere.
  ProcessResult Run(const std::vector<std::string>& arguments, const fs::path& program = Program()) {
    return RunProcess(program, arguments, folder.Path());
  }
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteBytes(folder / name, bytes); }
  void Put(const std::string& name, const std::string& text) { Put(name, Bytes(text)); }
  // The bytes come back as a string without any change of line ends, so expected texts must spell
  // out \r\n where the program writes it.
  std::string Get(const std::string& name) {
    const auto bytes = ReadBytes(folder / name);
    return {bytes.begin(), bytes.end()};
  }
  bool Exists(const std::string& name) { return fs::exists(folder / name); }
  void PutExamplePair(const std::string& stringFile, const std::string& indexFile) {
    Put(stringFile, kExampleStrings);
    Put(indexFile, kExampleIndex);
  }

  TempFolder folder;
};

TEST_F(QuillmendProgram, PrintsItsUsageAndVersion) {
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Only the beginning is fixed, as the help goes on after the synopsis; the next check looks for
  // the report file's name in the whole text.
  EXPECT_THAT(help.standardOutput, StartsWith(kSynopsis));
  EXPECT_THAT(help.standardOutput, testing::HasSubstr("ParlConvErrors.txt"));
  EXPECT_EQ(help.standardError, "");

  const auto version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.standardOutput, std::string("quillmend ") + QUILLMEND_VERSION + "\n");
  EXPECT_EQ(version.standardError, "");
}

TEST_F(QuillmendProgram, AWrongCommandLineIsAUsageErrorThatTouchesNothing) {
  PutExamplePair("s.wch", "s.idx");
  // Each fault is the middle of the expected message. The rows cover too few and too many names, a
  // command in the wrong case, and options that exist for one command but are refused for another.
  const struct {
    std::vector<std::string> arguments;
    std::string fault;
  } cases[] = {
      {{"frob"}, "unknown command frob"},
      {{"Export", "s.wch", "l.txt"}, "unknown command Export"},
      {{"export", "s.wch"}, "export needs two file names"},
      {{"import", "l.txt", "s.wch", "t.wch"}, "import takes two file names, not 3"},
      {{"compress"}, "compress needs at least one wave file"},
      {{"export", "--bogus", "s.wch", "l.txt"}, "unknown option --bogus for export"},
      {{"compress", "--force", "a.wav"}, "unknown option --force for compress"},
      {{"export", "--encoding=bytes", "s.wch", "l.txt"}, "unknown option --encoding=bytes for export"},
      {{"import", "--encoding=utf8", "l.txt", "s.wch"}, "--encoding takes cp1252 or bytes, not --encoding=utf8"},
      {{"--version", "s.wch"}, "--version takes nothing after it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "quillmend: " + c.fault + "\n" + kSynopsis);
  }
#if !defined(_WIN32)  // on Windows, quillmend.exe without arguments is the dialog program
  const auto none = Run({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.standardError, "quillmend: no command given\n" + kSynopsis);
#endif
  // The pair written at the start is a valid one, so an export that went ahead in spite of its
  // fault would have left this listing behind.
  EXPECT_FALSE(Exists("l.txt"));
  EXPECT_EQ(Get("s.wch"), kExampleStrings);
}

TEST_F(QuillmendProgram, ExportsThePairWithTheIndexFoundByTheUsualRule) {
  // The extensions differ in case on purpose: where file names are case-sensitive, an index name
  // that merely copied the capitals of .WCH would not be found.
  PutExamplePair("Strings.WCH", "Strings.idx");
  const auto result = Run({"export", "Strings.WCH", "listing.txt"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "5 records written to text file.\n3 lines written.\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(Get("listing.txt"), kExampleListing);
}

// A listing with other contents is a user's work: only --force replaces it.
TEST_F(QuillmendProgram, ExportsOverAnotherListingOnlyWhenForced) {
  PutExamplePair("s.wch", "s.idx");
  Put("edited.txt", "0\tMy own text\r\n");
  const auto kept = Run({"export", "s.wch", "edited.txt"});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(kept.standardOutput, "");
  EXPECT_EQ(kept.standardError,
            "edited.txt: The Text file exists with other contents and was left as it was. "
            "Give --force to replace it.\n");
  EXPECT_EQ(Get("edited.txt"), "0\tMy own text\r\n");

  // Here the option follows the file names, so this also checks that options are accepted in that
  // place.
  const auto forced = Run({"export", "s.wch", "edited.txt", "--force"});
  EXPECT_EQ(forced.exitCode, 0);
  EXPECT_EQ(forced.standardOutput, "5 records written to text file.\n3 lines written.\n");
  EXPECT_EQ(Get("edited.txt"), kExampleListing);
  // Over a listing with the same bytes there is nothing to lose.
  EXPECT_EQ(Run({"export", "s.wch", "edited.txt"}).exitCode, 0);
}

TEST_F(QuillmendProgram, ImportsAListingIntoANewPair) {
  fs::create_directory(folder / "sub dir");
  Put("sub dir/listing.txt", kExampleListing);
  const auto result = Run({"import", "sub dir/listing.txt", "sub dir/new.wch"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "5 records written to wch file.\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(Get("sub dir/new.wch"), kExampleStrings);
  // The index is written beside the string file under the same stem. It must equal the example
  // byte for byte, although the listing has no lines for records 2 and 3.
  EXPECT_EQ(ReadBytes(folder / "sub dir/new.idx"), kExampleIndex);

  // Over an existing pair the summary goes on to name where the old one is kept.
  const auto again = Run({"import", "sub dir/listing.txt", "sub dir/new.wch"});
  // Unlike an export over an edited listing, this needs no --force, since the old pair is kept
  // under the backup names.
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.standardOutput,
            "5 records written to wch file.\nThe replaced files are kept as:\n"
            "sub dir/new.wch.quillmend-backup\nsub dir/new.idx.quillmend-backup\n");
}

// A listing saved as UTF-8 is taken only as --encoding says; one holding the
// replacement character, a sign of damage, only with --force. A refused
// import writes nothing.
TEST_F(QuillmendProgram, ImportsAUtf8ListingOnlyAsTheOptionsSay) {
  Put("utf8.txt", "0\tCaf\xC3\xA9\r\n");
  // The last escape ends before the "o" because that is no hex digit; a letter from a to f there
  // would be read as part of the escape.
  Put("damaged.txt", "0\tYes\r\n1\tN\xEF\xBF\xBDo\r\n");
  // The same two bytes C3 A9 become the single byte E9 with cp1252 and stay two with bytes. For
  // the damaged listing an encoding alone is not enough, so its last row adds --force.
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string standardError;
    std::string stringFile;  // what the new string file holds, if there is one
  } cases[] = {
      {{"import", "utf8.txt", "new.wch"}, 1,
       "utf8.txt: The Text file was saved as UTF-8. Give --encoding=cp1252 to convert it to the "
       "Windows-1252 code page, or --encoding=bytes to store its bytes as they are.\n", ""},
      {{"import", "--encoding=cp1252", "utf8.txt", "new.wch"}, 0, "", "Caf\xE9"},
      {{"import", "utf8.txt", "new.wch", "--encoding=bytes"}, 0, "", "Caf\xC3\xA9"},
      {{"import", "--encoding=bytes", "damaged.txt", "new.wch"}, 1,
       "damaged.txt: Line 2 of the Text file holds the replacement character (EF BF BD), which an "
       "editor writes where it could not read a character: the text may be damaged. Give --force "
       "to import it anyway.\n", ""},
      {{"import", "--force", "--encoding=bytes", "damaged.txt", "new.wch"}, 0, "", "YesN\xEF\xBF\xBDo"},
  };
  for (const auto& c : cases) {
    // The arguments name the case, because the expected error is empty in three of the rows and
    // could not tell them apart.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // The cases share one target. Without these removals the pair from a successful case would
    // make the next refused one look as if it had written a file. Removing a file that does not
    // exist is no error.
    fs::remove(folder / "new.wch");
    fs::remove(folder / "new.idx");
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardError, c.standardError);
    if (c.exitCode == 0) {
      EXPECT_EQ(Get("new.wch"), c.stringFile);
    } else {
      EXPECT_EQ(result.standardOutput, "");
      EXPECT_FALSE(Exists("new.wch"));
    }
  }
}

// Each error names its file; the files it would have changed stay as they were.
TEST_F(QuillmendProgram, AConversionErrorNamesItsFileAndEndsWithStatusOne) {
  PutExamplePair("s.wch", "s.idx");
  // This one gets no index, so the error must name only.idx, a file the command line never
  // mentioned.
  Put("only.wch", kExampleStrings);
  Put("short.wch", kExampleStrings);
  // The vector type is written out because a bare {0x05} could also become a std::string, which
  // would make the call to Put ambiguous.
  Put("short.idx", std::vector<std::uint8_t>{0x05});
  // Two bytes, while the index written next gives record 0 the three of "Yes", so the text runs
  // out inside that record.
  Put("cut.wch", "Ye");
  Put("cut.idx", kExampleIndex);
  Put("good.txt", kExampleListing);
  // The second line has a space where the TAB belongs. The first is good, so the import meets the
  // fault only after it has read a valid record.
  Put("bad.txt", "0\tYes\r\n1 No\r\n");
  fs::create_directory(folder / "folder.txt");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"export", "absent.wch", "l.txt"}, "absent.wch: Error opening the wch file."},
      {{"export", "only.wch", "l.txt"}, "only.idx: Error opening the idx file."},
      {{"export", "short.wch", "l.txt"}, "short.idx: Error reading the wch index file."},
      {{"export", "cut.wch", "l.txt"}, "cut.wch: The wch file ends inside the text of record 0."},
      {{"export", "s.wch", "folder.txt"}, "folder.txt: Error opening the Text file."},
      {{"import", "absent.txt", "s.wch"}, "absent.txt: Error opening the Text file."},
      {{"import", "bad.txt", "s.wch"}, "bad.txt: Line 2 of the Text file has no TAB after its record number."},
      {{"import", "good.txt", "nowhere/s.wch"}, "nowhere/s.wch: Error opening the wch file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const auto result = Run(c.arguments);
    // Status 1 means the command was understood but failed; a wrong command line gives 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, c.error + "\n");
  }
  // Two of the failing imports name s.wch as their target, so a program that replaced the pair
  // before it had checked the listing would fail here.
  EXPECT_EQ(Get("s.wch"), kExampleStrings);
  EXPECT_EQ(ReadBytes(folder / "s.idx"), kExampleIndex);
}

TEST_F(QuillmendProgram, CompressesEachWaveWithTheVoxpakBesideIt) {
  fs::create_directory(folder / "snd");
  // Two blocks of 320 bytes make a clip of 8 + 2 * 20 = 48 bytes; the single block of B.WAV makes
  // 28. The capital extension must still lead to B.lh.
  Put("snd/a.wav", ReferenceWave(2 * 320));
  Put("snd/B.WAV", ReferenceWave(320));
  const auto result = Run({"compress", "snd/a.wav", "snd/B.WAV"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "All 2 wav files converted.\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(Get("snd/a.lh").size(), 8u + 40u);  // the stand-in codec's clip: 20 bytes a block
  EXPECT_EQ(Get("snd/B.lh").size(), 8u + 20u);
  EXPECT_FALSE(Exists("ParlConvErrors.txt"));
}

// The report lands in the working folder and lists the names alone; a clip
// left from before does not count as written.
TEST_F(QuillmendProgram, ReportsTheClipsThatDidNotAppear) {
  fs::create_directory(folder / "snd");
  Put("snd/good.wav", ReferenceWave(320));
  Put("snd/junk.wav", "not a wave at all");
  Put("snd/old.wav", "not a wave either");
  Put("snd/old.lh", "a clip from an earlier batch");
  // Its clip is clip.wave.lh, not clip.lh, and must count as converted: with good.wav that makes
  // the 2 converted, against junk.wav and old.wav.
  Put("snd/clip.wave", ReferenceWave(320));
  const auto result = Run({"compress", "snd/good.wav", "snd/junk.wav", "snd/old.wav", "snd/clip.wave"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "2 wav files converted.  2 files not converted.\n"
            " Errors reported in file: ParlConvErrors.txt\n");
  EXPECT_EQ(result.standardError, "");
  // Each line gives what voxpak said about the file; it said nothing on the console.
  EXPECT_EQ(Get("ParlConvErrors.txt"),
            "junk.lh (junk.wav): No WAVE in file snd/junk.wav / Failed to parse snd/junk.wav\r\n"
            "old.lh (old.wav): No WAVE in file snd/old.wav / Failed to parse snd/old.wav\r\n");
  EXPECT_TRUE(Exists("snd/clip.wave.lh"));
  EXPECT_EQ(Get("snd/old.lh"), "a clip from an earlier batch");
}

// A voxpak in the working folder comes first. It is given each name as one
// argument, whatever the name holds, and never takes a name for an option.
TEST_F(QuillmendProgram, RunsTheVoxpakOfTheWorkingFolderWithEachNameIntact) {
  const std::string voxpak = std::string("voxpak") + kExe;
  fs::copy_file(ExecutableFolder() / (std::string("recording_voxpak") + kExe), folder / voxpak);
  fs::create_directory(folder / "my sounds");
  // A shell would split this name at the spaces, and could act on the quote, the ampersand and the
  // $(x).
  const std::string odd = "my sounds/it's & $(x) one.wav";
  // An empty wave will do, as the clips checked here hold the recorded arguments and no compressed
  // sound.
  Put(odd, "");
  Put("-dash.wav", "");
  // The -- ends the options, so that -dash.wav is taken as a wave's name.
  const auto result = Run({"compress", "--", odd, "-dash.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "All 2 wav files converted.\n");
  // One argument stands on each line, so a name split at a space would show up as extra lines.
  const auto lines = [](const std::string& wave) { return "recording voxpak\n-c\n" + wave + "\n"; };
#if defined(_WIN32)
  EXPECT_EQ(Get("my sounds/it's & $(x) one.lh"), lines(odd));
  // The name reaches voxpak with the current folder put before it, so it no longer begins with a
  // dash; the clip's own name is unchanged.
  EXPECT_EQ(Get("-dash.lh"), lines(".\\-dash.wav"));
#else
  EXPECT_EQ(Get("my sounds/it's & $(x) one.lh"), lines(odd));
  EXPECT_EQ(Get("-dash.lh"), lines("./-dash.wav"));
#endif
}

TEST_F(QuillmendProgram, WithoutVoxpakConvertsNothingAndSaysWhereItLooked) {
  TempFolder alone;
  const fs::path program = alone / (std::string("quillmend") + kExe);
  // Only the program is copied, so there is no voxpak beside it, and the working folder, which
  // holds just the wave, has none either.
  fs::copy_file(Program(), program);
  Put("a.wav", ReferenceWave(320));
  const auto result = Run({"compress", "a.wav"}, program);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput, "All 0 wav files converted.\n");
  // Only the end is compared, because the message starts with a path that depends on the temporary
  // folder.
  EXPECT_THAT(result.standardError, EndsWith(std::string("voxpak") + kExe + ": The conversion utility not found.\n"));
  EXPECT_FALSE(Exists("a.lh"));
  // With no voxpak to run there is no report; standard error and status 1 carry the failure,
  // although the summary reads "All 0".
  EXPECT_FALSE(Exists("ParlConvErrors.txt"));
}

}  // namespace
