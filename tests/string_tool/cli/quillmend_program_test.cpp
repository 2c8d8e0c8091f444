// Quillmend's command line as a black box: arguments, what comes out on the
// standard output and error, exit statuses and files. The same tests run
// against the Linux program and against quillmend.exe given arguments, each
// a copy beside the stand-in voxpak and codec library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "system_error.h"
#include "temp_folder.h"
#include "wave_bytes.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

#if defined(_WIN32)
constexpr const char* kExe = ".exe";
constexpr const char* kCodecLibrary = "ST80W.dll";
#else
constexpr const char* kExe = "";
constexpr const char* kCodecLibrary = "libST80W.so";
#endif

const std::string kSynopsis =
    "usage: quillmend export [--force] STRINGS.wch LISTING.txt\n"
    "       quillmend import [--force] [--encoding=cp1252|bytes] LISTING.txt STRINGS.wch\n"
    "       quillmend compress [--convert] [--jobs N] [--timeout SECONDS] WAVE...\n"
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

class QuillmendProgram : public ::testing::Test {
 protected:
  // The program is taken from the "fake" subfolder because it looks for voxpak beside itself. The
  // recording voxpak lies one level up, where it is not found by accident.
  static fs::path Program() { return ExecutableFolder() / "fake" / (std::string("quillmend") + kExe); }

  ProcessResult Run(const std::vector<std::string>& arguments, const fs::path& program = Program()) {
    return RunProcess(program, arguments, folder.Path());
  }
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteBytes(folder / name, bytes); }
  void Put(const std::string& name, const std::string& text) { Put(name, Bytes(text)); }
  std::string Get(const std::string& name) {
    const auto bytes = ReadBytes(folder / name);
    return {bytes.begin(), bytes.end()};
  }
  bool Exists(const std::string& name) { return fs::exists(folder / name); }
  // A stand-in voxpak in the working folder, with a file of its codec
  // library's name beside it unless told otherwise.
  void PutVoxpak(const std::string& standIn, const std::string& library = "-") {
    fs::copy_file(ExecutableFolder() / (standIn + kExe), folder / (std::string("voxpak") + kExe));
    if (library != "") Put(kCodecLibrary, library);
  }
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
      {{"compress", "--jobs", "0", "a.wav"}, "--jobs takes a number from 1 to 63, not 0"},
      {{"compress", "--jobs=64", "a.wav"}, "--jobs takes a number from 1 to 63, not 64"},
      {{"compress", "--jobs", "2x", "a.wav"}, "--jobs takes a number from 1 to 63, not 2x"},
      {{"compress", "a.wav", "--jobs"}, "--jobs needs a value"},
      {{"compress", "--timeout=0", "a.wav"}, "--timeout takes whole seconds from 1 to 86400, not 0"},
      {{"compress", "--timeout", "-5", "a.wav"}, "--timeout takes whole seconds from 1 to 86400, not -5"},
      {{"compress", "--timeouts=5", "a.wav"}, "unknown option --timeouts=5 for compress"},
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
  EXPECT_EQ(ReadBytes(folder / "sub dir/new.idx"), kExampleIndex);

  // Over an existing pair the summary goes on to name where the old one is kept.
  Put("sub dir/edited.txt", "0\tNew\r\n");
  const auto again = Run({"import", "sub dir/edited.txt", "sub dir/new.wch"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.standardOutput,
            "1 records written to wch file.\nThe replaced files are kept as:\n"
            "sub dir/new.wch.quillmend-backup\nsub dir/new.idx.quillmend-backup\n");

  // The same listing once more changes nothing, and the backup of the pair
  // before it stays.
  const auto repeated = Run({"import", "sub dir/edited.txt", "sub dir/new.wch"});
  EXPECT_EQ(repeated.exitCode, 0);
  EXPECT_EQ(repeated.standardOutput, "The wch and idx files already hold this listing.\n");
  EXPECT_EQ(Get("sub dir/new.wch.quillmend-backup"), kExampleStrings);
  EXPECT_EQ(ReadBytes(folder / "sub dir/new.idx.quillmend-backup"), kExampleIndex);
}

// The index file given as the string file would be written over the texts,
// or read as both files of the pair.
TEST_F(QuillmendProgram, RefusesTheIndexFileAsTheStringFile) {
  Put("s.wch", kExampleStrings);
  Put("s.idx", kExampleIndex);
  Put("l.txt", kExampleListing);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"import", "l.txt", "s.idx"}, std::vector<std::string>{"export", "s.idx", "l.txt"}}) {
    SCOPED_TRACE(arguments[0]);
    const auto refused = Run(arguments);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.standardOutput, "");
    EXPECT_EQ(refused.standardError, "s.idx: The wch file is the same file as the idx file.\n");
    EXPECT_EQ(Get("s.wch"), kExampleStrings);
    EXPECT_EQ(ReadBytes(folder / "s.idx"), kExampleIndex);
    EXPECT_EQ(Get("l.txt"), kExampleListing);
  }
}

// A listing saved as UTF-8 or UTF-16 is taken only as --encoding says; one
// holding the replacement character, a sign of damage, only with --force,
// and saved as UTF-8 only as bytes. A refused import writes nothing.
TEST_F(QuillmendProgram, ImportsAUnicodeListingOnlyAsTheOptionsSay) {
  Put("utf8.txt", "0\tCaf\xC3\xA9\r\n");
  Put("damaged.txt", "0\tYes\r\n1\tN\xEF\xBF\xBDo\r\n");
  Put("latin.txt", "0\tCaf\xE9\r\n");
  Put("utf16le.txt", std::string("\xFF\xFE" "0\0\t\0C\0a\0f\0\xE9\0\r\0\n\0", 18));
  Put("utf16be.txt", std::string("\xFE\xFF" "\0" "0\0\t\0C\0a\0f\0\xE9\0\r\0\n", 18));
  const std::string one = "1 records written to wch file.\n";
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string standardOutput;
    std::string standardError;
    std::string stringFile;  // what the new string file holds, if there is one
  } cases[] = {
      {{"import", "utf8.txt", "new.wch"}, 1, "",
       "utf8.txt: The Text file was saved as UTF-8. Give --encoding=cp1252 to convert it to the "
       "Windows-1252 code page, or --encoding=bytes to store its bytes as they are.\n", ""},
      {{"import", "--encoding=cp1252", "utf8.txt", "new.wch"}, 0, one, "", "Caf\xE9"},
      {{"import", "utf8.txt", "new.wch", "--encoding=bytes"}, 0, one, "", "Caf\xC3\xA9"},
      {{"import", "--encoding=bytes", "damaged.txt", "new.wch"}, 1, "",
       "damaged.txt: Line 2 of the Text file holds the replacement character (EF BF BD), which an "
       "editor writes where it could not read a character: the text may be damaged. Give --force "
       "--encoding=bytes to import it with its bytes as they are; the Windows-1252 code page has no "
       "place for the replacement character.\n", ""},
      {{"import", "--force", "--encoding=cp1252", "damaged.txt", "new.wch"}, 1, "",
       "damaged.txt: Line 2 of the Text file holds a character that the Windows-1252 code page has no "
       "place for.\n", ""},
      {{"import", "--force", "--encoding=bytes", "damaged.txt", "new.wch"}, 0,
       "2 records written to wch file.\n", "", "YesN\xEF\xBF\xBDo"},
      // Not UTF-8: nothing to convert, and the script is told so.
      {{"import", "--encoding=cp1252", "latin.txt", "new.wch"}, 0,
       one + "The Text file is not UTF-8: its bytes were stored as they are, not converted.\n", "",
       "Caf\xE9"},
      {{"import", "latin.txt", "new.wch"}, 0, one, "", "Caf\xE9"},
      {{"import", "utf16le.txt", "new.wch"}, 1, "",
       "utf16le.txt: The Text file was saved as UTF-16. Give --encoding=cp1252 to convert it to the "
       "Windows-1252 code page.\n", ""},
      {{"import", "--encoding=cp1252", "utf16le.txt", "new.wch"}, 0, one, "", "Caf\xE9"},
      {{"import", "--encoding=cp1252", "utf16be.txt", "new.wch"}, 0, one, "", "Caf\xE9"},
      {{"import", "--encoding=bytes", "utf16be.txt", "new.wch"}, 1, "",
       "utf16be.txt: The Text file was saved as UTF-16: its bytes can't be stored as they are, only "
       "converted to the Windows-1252 code page.\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    fs::remove(folder / "new.wch");
    fs::remove(folder / "new.idx");
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    EXPECT_EQ(result.standardError, c.standardError);
    if (c.exitCode == 0) {
      EXPECT_EQ(Get("new.wch"), c.stringFile);
    } else {
      EXPECT_FALSE(Exists("new.wch"));
    }
  }
}

// Each error names its file on its first line; where the system refused a
// call, the file and the system's reason follow on lines of their own. The
// files it would have changed stay as they were.
TEST_F(QuillmendProgram, AConversionErrorNamesItsFileAndEndsWithStatusOne) {
#if defined(_WIN32)
  const int notFound = ERROR_FILE_NOT_FOUND;
  const int folderNotFound = ERROR_PATH_NOT_FOUND;
  const int accessDenied = ERROR_ACCESS_DENIED;
  const int folderGiven = ERROR_ACCESS_DENIED;
#else
  const int notFound = ENOENT;
  const int folderNotFound = ENOENT;
  const int accessDenied = EACCES;
  const int folderGiven = EISDIR;
#endif
  PutExamplePair("s.wch", "s.idx");
  PutExamplePair("ro.wch", "ro.idx");
  fs::permissions(folder / "ro.wch", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Put("only.wch", kExampleStrings);
  Put("short.wch", kExampleStrings);
  Put("short.idx", std::vector<std::uint8_t>{0x05});
  Put("cut.wch", "Ye");
  Put("cut.idx", kExampleIndex);
  Put("back.wch", kExampleStrings);
  Put("back.idx", std::vector<std::uint8_t>{4, 0, 0, 0, 3, 0, 5, 0, 3, 0, 10, 0});
  Put("good.txt", kExampleListing);
  Put("bad.txt", "0\tYes\r\n1 No\r\n");
  fs::create_directory(folder / "folder.txt");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
    std::string file;  // named again with the reason below the first line
    int reason;        // the system's code, or 0 when the system refused nothing
  } cases[] = {
      {{"export", "absent.wch", "l.txt"}, "absent.wch: Error opening the wch file.", "absent.wch", notFound},
      {{"export", "only.wch", "l.txt"}, "only.idx: Error opening the idx file.", "only.idx", notFound},
      {{"export", "short.wch", "l.txt"}, "short.idx: Error reading the wch index file.", "", 0},
      {{"export", "cut.wch", "l.txt"}, "cut.wch: The wch file ends inside the text of record 0.", "", 0},
      {{"export", "back.wch", "l.txt"},
       "back.idx: The offsets of records 1 and 2 go backwards (5, then 3): the texts after them, taken from the wch file in order, run past its end.", "", 0},
      {{"import", "absent.txt", "s.wch"}, "absent.txt: Error opening the Text file.", "absent.txt", notFound},
      {{"import", "folder.txt", "s.wch"}, "folder.txt: Error opening the Text file.", "folder.txt", folderGiven},
      {{"import", "bad.txt", "s.wch"}, "bad.txt: Line 2 of the Text file has no TAB after its record number.", "", 0},
      {{"import", "good.txt", "nowhere/s.wch"}, "nowhere/s.wch: Error opening the wch file.", "nowhere/s.wch",
       folderNotFound},
      {{"import", "good.txt", "ro.wch"}, "ro.wch: Error opening the wch file.", "ro.wch", accessDenied},
      {{"export", "s.wch", "folder.txt"}, "folder.txt: Error opening the Text file.", "folder.txt", folderGiven},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, "");
    const std::string following =
        c.reason == 0 ? "" : c.file + "\n" + quillmend::SystemErrorText(c.reason) + "\n";
    EXPECT_EQ(result.standardError, c.error + "\n" + following);
  }
  EXPECT_EQ(Get("s.wch"), kExampleStrings);
  EXPECT_EQ(ReadBytes(folder / "s.idx"), kExampleIndex);
  EXPECT_EQ(Get("ro.wch"), kExampleStrings);
}

TEST_F(QuillmendProgram, CompressesEachWaveWithTheVoxpakBesideIt) {
  fs::create_directory(folder / "snd");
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

#if defined(_WIN32)
// Windows' prompt hands "snd\*.wav" over as typed: Quillmend takes the files it
// matches, as a Unix shell would have passed them.
TEST_F(QuillmendProgram, CompressesTheWavesThatAPatternMatches) {
  fs::create_directory(folder / "snd");
  fs::create_directory(folder / "snd" / "old.wav");  // a folder is not a wave
  Put("snd/a.wav", ReferenceWave(2 * 320));
  Put("snd/B.WAV", ReferenceWave(320));
  Put("snd/notes.txt", "not a wave");
  const auto result = Run({"compress", "snd\\*.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "All 2 wav files converted.\n");
  EXPECT_EQ(Get("snd/a.lh").size(), 8u + 40u);
  EXPECT_EQ(Get("snd/B.lh").size(), 8u + 20u);
}
#endif

// The report lands in the working folder and lists the names alone; a clip
// left from before does not count as written.
TEST_F(QuillmendProgram, ReportsTheClipsThatDidNotAppear) {
  fs::create_directory(folder / "snd");
  Put("snd/good.wav", ReferenceWave(320));
  Put("snd/junk.wav", "not a wave at all");
  Put("snd/old.wav", "not a wave either");
  Put("snd/old.lh", "a clip from an earlier batch");
  Put("snd/clip.wave", ReferenceWave(320));
  const auto result = Run({"compress", "snd/good.wav", "snd/junk.wav", "snd/old.wav", "snd/clip.wave"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "2 wav files converted.  2 files not converted.\n"
            " Errors reported in file: ParlConvErrors.txt\n");
  // Each file as it was named, with what voxpak said about it.
  EXPECT_EQ(result.standardError,
            "snd/junk.wav: No WAVE in file snd/junk.wav / Failed to parse snd/junk.wav\n"
            "snd/old.wav: No WAVE in file snd/old.wav / Failed to parse snd/old.wav\n");
  EXPECT_EQ(Get("ParlConvErrors.txt"),
            "junk.lh (junk.wav): No WAVE in file snd/junk.wav / Failed to parse snd/junk.wav\r\n"
            "old.lh (old.wav): No WAVE in file snd/old.wav / Failed to parse snd/old.wav\r\n");
  EXPECT_TRUE(Exists("snd/clip.wave.lh"));
  EXPECT_EQ(Get("snd/old.lh"), "a clip from an earlier batch");
}

// 48000 Hz stereo float and 22050 Hz 8-bit mono: waves Voxpak takes only
// converted.
std::vector<std::uint8_t> FloatStereoWave() {
  WaveBytes data;
  for (int i = 0; i < 4800; ++i) data.U32(0x3E800000u).U32(0xBE000000u);  // 0.25 and -0.125
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(3, 2, 48000, 32)).Chunk("data", data.bytes);
  return WaveBytes::Riff(body);
}

std::vector<std::uint8_t> EightBitWave() {
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(1, 1, 22050, 8)).Chunk("data", std::vector<std::uint8_t>(2205, 0x90));
  return WaveBytes::Riff(body);
}

// Only with --convert are the waves in other formats converted; the summary
// and the report say which, and from what.
TEST_F(QuillmendProgram, ConvertsWavesInOtherFormatsOnlyWhenAsked) {
  fs::create_directory(folder / "snd");
  Put("snd/ref.wav", ReferenceWave(320));
  Put("snd/float.wav", FloatStereoWave());
  Put("snd/eight.wav", EightBitWave());
  Put("snd/junk.wav", "not a wave at all");
  const std::vector<std::string> waves = {"compress", "snd/ref.wav", "snd/float.wav", "snd/eight.wav", "snd/junk.wav"};

  const auto strict = Run(waves);
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.standardOutput,
            "1 wav files converted.  3 files not converted.\n"
            " Errors reported in file: ParlConvErrors.txt\n");
  // The refused waves that converting would take are counted, with a word on how.
  EXPECT_THAT(strict.standardError,
              ::testing::EndsWith("\n2 of these files are in another PCM format (for example snd/float.wav: "
                                  "48000 Hz, 2 channels, 32-bit float); give --convert to convert them while "
                                  "compressing.\n"));
  EXPECT_FALSE(Exists("snd/float.lh"));
  EXPECT_EQ(Get("ParlConvErrors.txt").substr(0, 66),
            "float.lh (float.wav): Waveformat mismatch in file snd/float.wav / ");

  std::vector<std::string> converting = waves;
  converting.insert(converting.begin() + 1, "--convert");
  const auto result = Run(converting);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "3 wav files converted.  1 files not converted.\n"
            " 2 files converted to 8000 Hz 16-bit mono: float.wav (48000 Hz, 2 channels, 32-bit float), "
            "eight.wav (22050 Hz, 1 channel, 8 bits).\n"
            " Errors reported in file: ParlConvErrors.txt\n");
  EXPECT_EQ(Get("ParlConvErrors.txt"),
            "junk.lh (junk.wav): No WAVE in file snd/junk.wav / Failed to parse snd/junk.wav\r\n"
            "Converted to 8000 Hz 16-bit mono from: float.wav (48000 Hz, 2 channels, 32-bit float), "
            "eight.wav (22050 Hz, 1 channel, 8 bits)\r\n");
  // A tenth of a second at 8000 Hz 16-bit: the stand-in's 5 blocks of 320 bytes.
  EXPECT_EQ(Get("snd/float.lh").size(), 8u + 100u);
  EXPECT_EQ(Get("snd/eight.lh").size(), 8u + 100u);
  EXPECT_EQ(Get("snd/ref.lh").size(), 8u + 20u);
}

// A voxpak in the working folder comes first. It is given each name as one
// argument, whatever the name holds, and never takes a name for an option.
TEST_F(QuillmendProgram, RunsTheVoxpakOfTheWorkingFolderWithEachNameIntact) {
  PutVoxpak("recording_voxpak");
  fs::create_directory(folder / "my sounds");
  const std::string odd = "my sounds/it's & $(x) one.wav";
  Put(odd, "");
  Put("-dash.wav", "");
  const auto result = Run({"compress", "--", odd, "-dash.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "All 2 wav files converted.\n");
  const auto lines = [](const std::string& wave) { return "recording voxpak\n-c\n" + wave + "\n"; };
#if defined(_WIN32)
  EXPECT_EQ(Get("my sounds/it's & $(x) one.lh"), lines(odd));
  EXPECT_EQ(Get("-dash.lh"), lines(".\\-dash.wav"));
#else
  EXPECT_EQ(Get("my sounds/it's & $(x) one.lh"), lines(odd));
  EXPECT_EQ(Get("-dash.lh"), lines("./-dash.wav"));
#endif
}

TEST_F(QuillmendProgram, WithoutVoxpakConvertsNothingAndSaysWhereItLooked) {
  TempFolder alone;
  const fs::path program = alone / (std::string("quillmend") + kExe);
  fs::copy_file(Program(), program);
  Put("a.wav", ReferenceWave(320));
  const auto result = Run({"compress", "a.wav"}, program);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput, "No wav file converted: the conversion utility was not found.\n");
  EXPECT_THAT(result.standardError, EndsWith(std::string("voxpak") + kExe + ": The conversion utility not found.\n"));
  EXPECT_FALSE(Exists("a.lh"));
  EXPECT_FALSE(Exists("ParlConvErrors.txt"));
}

TEST_F(QuillmendProgram, WithoutTheCodecLibraryBesideVoxpakConvertsNothingAndNamesIt) {
  PutVoxpak("recording_voxpak", "");
  Put("a.wav", ReferenceWave(320));
  const auto result = Run({"compress", "a.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "No wav file converted: the codec library of the conversion utility was not found.\n");
  EXPECT_THAT(result.standardError,
              EndsWith(std::string(kCodecLibrary) +
                       ": The codec library that the conversion utility needs is not beside it. "
                       "No file was converted.\n"));
  EXPECT_FALSE(Exists("a.lh"));
  EXPECT_FALSE(Exists("ParlConvErrors.txt"));
}

// A library that the system's loader refuses: no run starts, and each file
// says so instead of "no message".
TEST_F(QuillmendProgram, AVoxpakThatTheLoaderCannotStartIsReportedPerFile) {
  fs::copy_file(ExecutableFolder() / "fake" / (std::string("voxpak") + kExe),
                folder / (std::string("voxpak") + kExe));
  Put(kCodecLibrary, "not a library");
  Put("a.wav", ReferenceWave(320));
  Put("b.wav", ReferenceWave(640));
  const auto result = Run({"compress", "a.wav", "b.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "0 wav files converted.  2 files not converted.\n Errors reported in file: ParlConvErrors.txt\n");
  const std::string report = Get("ParlConvErrors.txt");
  EXPECT_THAT(report, StartsWith("a.lh (a.wav): Voxpak could not start: "));
#if !defined(_WIN32)
  const std::string loader = "Voxpak could not start: error while loading shared libraries: " +
                             (folder / kCodecLibrary).string() + ": file too short.\r\n";
  EXPECT_EQ(report, "a.lh (a.wav): " + loader + "b.lh (b.wav): " + loader);
#endif
  EXPECT_THAT(result.standardError, StartsWith("a.wav: Voxpak could not start: "));
}

// A run that crashes is named as such, not by what it wrote as it died; one
// that never ends is stopped at the timeout. The other runs go on.
TEST_F(QuillmendProgram, CrashedAndEndlessRunsAreReportedAsSuch) {
  PutVoxpak("faulty_voxpak");
  for (const char* name : {"good.wav", "crash.wav", "hang.wav", "last.wav"}) Put(name, "");
  const auto result =
      Run({"compress", "--timeout", "1", "--jobs=2", "good.wav", "crash.wav", "hang.wav", "last.wav"});
#if defined(_WIN32)
  const std::string crash = "Voxpak ended abnormally (exception code 0xC0000005).";
#else
  const std::string crash = "Voxpak ended abnormally (signal 11, SIGSEGV).";
#endif
  const std::string hang = "Voxpak did not end within 1 second and was stopped.";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput,
            "2 wav files converted.  2 files not converted.\n Errors reported in file: ParlConvErrors.txt\n");
  EXPECT_EQ(result.standardError, "crash.wav: " + crash + "\nhang.wav: " + hang + "\n");
  EXPECT_EQ(Get("ParlConvErrors.txt"), "crash.lh (crash.wav): " + crash + "\r\nhang.lh (hang.wav): " + hang + "\r\n");
  EXPECT_EQ(Get("good.lh"), "clip\n");
  EXPECT_EQ(Get("last.lh"), "clip\n");
}

// The stand-in's "together" runs each wait until three of them are running,
// so they can all write their clips only when three run at once.
TEST_F(QuillmendProgram, RunsAsManyVoxpaksAtOnceAsAsked) {
  PutVoxpak("faulty_voxpak");
  const std::vector<std::string> waves = {"together1.wav", "together2.wav", "together3.wav"};
  for (const auto& name : waves) Put(name, "");
  std::vector<std::string> arguments = {"compress", "--jobs", "3"};
  arguments.insert(arguments.end(), waves.begin(), waves.end());
  const auto result = Run(arguments);
  EXPECT_EQ(result.standardOutput, "All 3 wav files converted.\n");
  EXPECT_EQ(result.exitCode, 0);
  // The environment variable sets the number when --jobs does not.
  for (const auto& name : waves) {
    fs::remove(folder / (name.substr(0, name.size() - 4) + ".lh"));
    fs::remove(folder / (name + ".started"));
  }
  SetEnvironment("QUILLMEND_BATCH_PROCESSES", "3");
  const auto byEnvironment = Run({"compress", waves[0], waves[1], waves[2]});
  SetEnvironment("QUILLMEND_BATCH_PROCESSES", "");
  EXPECT_EQ(byEnvironment.standardOutput, "All 3 wav files converted.\n");
}

// Files that convert, files that don't and a file named twice, with one run
// at a time and with several: the same clips, report, summary and messages.
TEST_F(QuillmendProgram, ParallelRunsGiveWhatRunsOneAtATimeGive) {
  fs::create_directory(folder / "snd");
  const std::vector<std::string> waves = {"snd/a.wav", "snd/junk.wav", "snd/b.wav", "snd/c.wav",
                                          "snd/text.wav", "snd/d.wav", "snd/a.wav", "snd/e.wav"};
  for (std::size_t i = 0; i < waves.size(); ++i) Put(waves[i], ReferenceWave(320 * (i + 1)));
  Put("snd/junk.wav", "not a wave");
  Put("snd/text.wav", "RIFF nor any wave");
  struct Outcome {
    ProcessResult result;
    std::string report;
    std::vector<std::string> clips;
  };
  std::vector<Outcome> outcomes;
  for (const char* jobs : {"1", "5"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    for (const auto& wave : waves) fs::remove(folder / (wave.substr(0, wave.size() - 4) + ".lh"));
    std::vector<std::string> arguments = {"compress", "--jobs", jobs};
    arguments.insert(arguments.end(), waves.begin(), waves.end());
    Outcome outcome{Run(arguments), Get("ParlConvErrors.txt"), {}};
    for (const auto& wave : waves) {
      const std::string clip = wave.substr(0, wave.size() - 4) + ".lh";
      outcome.clips.push_back(Exists(clip) ? Get(clip) : "(none)");
    }
    outcomes.push_back(outcome);
  }
  EXPECT_EQ(outcomes[0].result.exitCode, 1);
  EXPECT_THAT(outcomes[0].result.standardOutput, StartsWith("6 wav files converted.  2 files not converted."));
  EXPECT_THAT(outcomes[0].result.standardError, StartsWith("snd/junk.wav: "));
  EXPECT_EQ(outcomes[0].clips[0].size(), 8u + 7 * 20u);  // the second a.wav run wrote it last
  EXPECT_EQ(outcomes[1].result.exitCode, outcomes[0].result.exitCode);
  EXPECT_EQ(outcomes[1].result.standardOutput, outcomes[0].result.standardOutput);
  EXPECT_EQ(outcomes[1].result.standardError, outcomes[0].result.standardError);
  EXPECT_EQ(outcomes[1].report, outcomes[0].report);
  EXPECT_EQ(outcomes[1].clips, outcomes[0].clips);
}

}  // namespace
