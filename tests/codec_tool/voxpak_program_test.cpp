// The voxpak program as a black box, over the stand-in codec library that
// sits beside it: arguments, messages, exit statuses and output files. The
// same tests run against the Linux program and against voxpak.exe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_runner.h"
#include "system_calls.h"
#include "temp_folder.h"
#include "wave_bytes.h"
#include "wave_conversion.h"

namespace {

using ::testing::ElementsAreArray;

// Builds a wave in the format that Format(16) gives, with data bytes that rise by 7 modulo 256.
// Bytes one 320-byte block apart differ by 2240 mod 256 = 192, so a stream made from the wrong
// block shows up. The same arguments give the same bytes, which lets a test call it again to check
// that an input file was left unchanged.
std::vector<std::uint8_t> ReferenceWave(std::size_t dataBytes, std::uint8_t first = 0) {
  std::vector<std::uint8_t> samples(dataBytes);
  for (std::size_t i = 0; i < dataBytes; ++i) samples[i] = static_cast<std::uint8_t>(first + i * 7);
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", samples);
  return WaveBytes::Riff(body);
}

std::vector<std::uint8_t> Prefixed(const std::string& prefix, std::vector<std::uint8_t> bytes) {
  bytes.insert(bytes.begin(), prefix.begin(), prefix.end());
  return bytes;
}

// Reads four bytes, lowest first, without a bounds check, so offset + 4 must not exceed the size.
// In a clip, offset 0 holds the PCM length and 4 the stream length. In an expanded wave, 24 holds
// the sample rate and 42 the data length, since its header takes 12 + 8 + 18 + 8 = 46 bytes.
std::uint32_t Field32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  // The top byte is made unsigned before the shift: as a promoted int, a byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// GoogleTest builds a new fixture for each test, so each starts with a temporary folder of its
// own. The program runs with that folder as its working folder, which is why arguments and
// expected messages can use bare file names.
class VoxpakProgram : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments) {
    ProcessResult result = RunAsked(arguments);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. The result still reaches the caller when this check fails.
    EXPECT_EQ(result.standardOutput, "") << "nothing goes to standard output";
    return result;
  }
  // For --help and --version, which answer on standard output.
  ProcessResult RunAsked(const std::vector<std::string>& arguments) {
    // The program is looked up from the test executable's own folder, not from the working folder,
    // which the tests point elsewhere.
    const auto program =
        ExecutableFolder() / "fake" / (std::string("voxpak") + (kWindows ? ".exe" : ""));
    return RunProcess(program, arguments, folder.Path());
  }
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(folder / name, bytes);
  }
  std::vector<std::uint8_t> Get(const std::string& name) { return ReadBytes(folder / name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(folder / name); }
  // Lists what lies directly in the folder, subfolders included but not their contents. Comparing
  // the whole list also reveals unexpected leftovers, which a check for one expected file would
  // miss.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order. The sort compares characters by their codes, so
    // expected lists must put capitals first, as in A.wav before b.lh.
    std::sort(names.begin(), names.end());
    return names;
  }

#if defined(_WIN32)
  static constexpr bool kWindows = true;
#else
  static constexpr bool kWindows = false;
#endif
  TempFolder folder;
};

TEST_F(VoxpakProgram, WithoutFileNamesDoesNothing) {
  // The first element spells out its type so that the list's element type can be deduced; the bare
  // braces after it couldn't supply one.
  for (const auto& arguments : {std::vector<std::string>{}, {"-c"}, {"-e", "-c"}}) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "");
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(VoxpakProgram, AnswersHelpAndVersionAsTheFirstArgument) {
  // The wave exists so that going on to the -c after --help would leave an a.lh behind, which the
  // check further down would catch.
  Put("a.wav", ReferenceWave(640));
  const auto help = RunAsked({"--help", "-c", "a.wav"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.standardOutput, ::testing::StartsWith("usage: voxpak [-c [--convert] | -e] FILE...\n"));
  EXPECT_EQ(help.standardError, "");
  const auto version = RunAsked({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.standardOutput, "voxpak " VOXPAK_VERSION "\n");
  EXPECT_EQ(version.standardError, "");
  EXPECT_FALSE(Exists("a.lh"));  // nothing else is done
  // Anywhere else they are options like any other.
  const auto later = Run({"-c", "--help"});
  EXPECT_EQ(later.exitCode, 1);
  EXPECT_EQ(later.standardError, "Unknown option --help\n");
}

TEST_F(VoxpakProgram, RejectsUnknownOptionsBeforeAnyFile) {
  Put("a.wav", ReferenceWave(640));
  // A valid -c and a readable wave follow the bad option, so the absence of a.lh at the end shows
  // that the option alone stopped the run.
  for (const std::string option : {"-", "-C", "-x", "--compress"}) {
    const auto result = Run({option, "-c", "a.wav"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "Unknown option " + option + "\n");
  }
  EXPECT_FALSE(Exists("a.lh"));
}

TEST_F(VoxpakProgram, CompressesIntoAClipFileBesideTheWave) {
  // 1060 bytes are three whole blocks of 320 and a tail of 100. The blocks give 3 * 20 = 60 stream
  // bytes; the tail adds none, yet still counts in the header's first field.
  Put("Clip.WAV", ReferenceWave(3 * 320 + 100));
  // The extra letter doesn't keep -cx from working as -c, although -x by itself and --compress are
  // refused as unknown.
  const auto result = Run({"-cx", "Clip.WAV"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError, "");
  const auto clip = Get("Clip.lh");
  ASSERT_EQ(clip.size(), 8u + 60u);
  EXPECT_EQ(Field32(clip, 0), 3u * 320 + 100);  // the whole data chunk, tail included
  EXPECT_EQ(Field32(clip, 4), 60u);
  // The stand-in's stream byte k of a block is that block's PCM byte 16 k.
  const auto wave = Get("Clip.WAV");
  // Stream byte 21 is byte 1 of the second 20-byte block, so it comes from PCM byte 320 + 16 =
  // 336. The 44 is the size of this wave's header. The expected value is 336 * 7 mod 256 = 48,
  // whereas the first block's byte 16 would be 112.
  EXPECT_EQ(clip[8 + 21], wave[44 + 320 + 16]);
}

TEST_F(VoxpakProgram, NamesOutputsByTheExtensionRule) {
  // An extension other than .wav is kept and .lh is added after it. Expanding drops that .lh
  // again, so clip.raw.lh becomes clip.raw.wav.
  Put("clip.raw", ReferenceWave(320));
  ASSERT_EQ(Run({"-c", "clip.raw"}).exitCode, 0);
  EXPECT_TRUE(Exists("clip.raw.lh"));

  ASSERT_EQ(Run({"-c", "-e", "clip.raw.lh"}).exitCode, 0);  // the later option wins
  EXPECT_TRUE(Exists("clip.raw.wav"));

  // The same clip under a capital extension must give the same wave, which also shows that its
  // header is skipped and its name shortened just as for .lh.
  Put("clip.LH", Get("clip.raw.lh"));
  ASSERT_EQ(Run({"clip.LH"}).exitCode, 0);
  EXPECT_EQ(Get("clip.wav"), Get("clip.raw.wav"));
}

TEST_F(VoxpakProgram, ExpandsAClipIntoAWaveOf441BytesPerStreamBlock) {
  Put("a.wav", ReferenceWave(2 * 320));
  ASSERT_EQ(Run({"-c", "a.wav"}).exitCode, 0);
  // The source has to go first: it is an 8000 Hz recording at the name that the expansion writes
  // to, and Voxpak refuses to replace such a file.
  std::filesystem::remove(folder / "a.wav");
  ASSERT_EQ(Run({"-e", "a.lh"}).exitCode, 0);
  const auto wave = Get("a.wav");
  // Two blocks of 320 PCM bytes became two stream blocks of 20, and each of those expands to 441
  // bytes, so 882 follow the 46-byte header.
  ASSERT_EQ(wave.size(), 46u + 882u);
  EXPECT_EQ(Field32(wave, 24), 22050u);
  EXPECT_EQ(Field32(wave, 42), 882u);
}

TEST_F(VoxpakProgram, EmptyDataGivesAnEightByteClipThatExpandsToAnEmptyWave) {
  Put("empty.wav", ReferenceWave(0));
  ASSERT_EQ(Run({"-c", "empty.wav"}).exitCode, 0);
  // With no samples both header fields are zero and no stream follows, and this is a success
  // rather than an error.
  EXPECT_EQ(Get("empty.lh"), std::vector<std::uint8_t>(8, 0));
  std::filesystem::remove(folder / "empty.wav");
  ASSERT_EQ(Run({"empty.lh"}).exitCode, 0);
  const auto wave = Get("empty.wav");
  ASSERT_EQ(wave.size(), 46u);
  EXPECT_EQ(Field32(wave, 42), 0u);
}

// The limit is 253 stream blocks of 20 bytes. They expand to 253 * 441 = 111573 bytes, which at
// 22050 bytes per second last 5.06 seconds. One byte more is enough for the message, but the
// status stays 0. A length of 5061 also isn't a whole number of blocks, yet the message about
// length is expected alone.
TEST_F(VoxpakProgram, ExpandsAtMostTheFirst5060StreamBytesWhateverTheHeaderSaysAndNamesALongerClip) {
  const struct {
    const char* name;
    std::size_t streamBytes;
    const char* message;
  } cases[] = {
      {"full.lh", 5060, ""},
      {"long.lh", 5061, "long.lh holds more than 5.06 seconds: its wave keeps the first 5.06 seconds\n"},
      {"longer.lh", 9000, "longer.lh holds more than 5.06 seconds: its wave keeps the first 5.06 seconds\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> clip(8 + c.streamBytes, 0x11);
    clip[0] = 0xFF;  // header fields of any value do not matter
    Put(c.name, clip);
    const auto result = Run({c.name});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, c.message);
    // Cutting two characters leaves the dot in place, so full.lh becomes full.wav.
    EXPECT_EQ(Field32(Get(std::string(c.name, std::strlen(c.name) - 2) + "wav"), 42), 253u * 441u);
  }
}

TEST_F(VoxpakProgram, ExpandModeTakesAnyNameAsABareStreamAndStopsAtAnUnreadableOne) {
  // These bytes don't begin like a wave file, so they are taken as a stream despite the name.
  // Since the name doesn't end in .lh, the output gets a second .wav.
  Put("a.wav", std::vector<std::uint8_t>(40, 3));
  // After the first file name, -c is no longer an option but the name of a file. No such file
  // exists, so the run stops there and b.lh is listed as left over.
  const auto result = Run({"a.wav", "-c", "b.lh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "can't read file -c\nNot attempted: b.lh\n");
  EXPECT_EQ(Field32(Get("a.wav.wav"), 42), 882u);  // no header skipped: two whole blocks
}

// Expanding a clip beside the recording it was made from must not replace
// that recording; a wave that an earlier expansion wrote is replaced as
// before, and the clips after a kept file are still expanded.
TEST_F(VoxpakProgram, ExpandingKeepsAnythingButAnExpandedWaveAtItsOutputName) {
  WaveBytes expandedBody;
  // One channel of 8 bits at 22050 Hz is what marks a wave as an earlier expansion. It holds 441
  // bytes where the new clip gives 882, so the length shows whether it was really replaced.
  expandedBody.Chunk("fmt ", WaveBytes::AnyFormat(1, 1, 22050, 8)).Chunk("data", std::vector<std::uint8_t>(441, 128));
  WaveBytes stereoBody;
  stereoBody.Chunk("fmt ", WaveBytes::AnyFormat(1, 2, 44100, 16)).Chunk("data", std::vector<std::uint8_t>(400, 1));
  const struct {
    std::vector<std::uint8_t> existing;
    std::string kept;  // what the message calls it; empty: it is replaced
  } cases[] = {
      {ReferenceWave(640), "a recording (8000 Hz, 1 channel, 16 bits)"},
      {WaveBytes::Riff(stereoBody), "a recording (44100 Hz, 2 channels, 16 bits)"},
      {{'n', 'o', 't', 'e', 's'}, "not a wave file"},
      {{}, "not a wave file"},
      {WaveBytes::Riff(expandedBody), ""},
  };
  Put("c.lh", Prefixed("12345678", std::vector<std::uint8_t>(20, 5)));
  for (const auto& c : cases) {
    Put("b.lh", Prefixed("12345678", std::vector<std::uint8_t>(40, 5)));
    Put("b.wav", c.existing);
    // Removed in each round, so that the c.wav checked at the end must come from this run and not
    // from the round before.
    std::filesystem::remove(folder / "c.wav");
    const auto result = Run({"b.lh", "c.lh"});
    if (c.kept.empty()) {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(Field32(Get("b.wav"), 42), 882u);
    } else {
      EXPECT_EQ(result.exitCode, 1) << c.kept;
      // A kept file gives status 1 but doesn't end the run, unlike a clip that can't be read.
      EXPECT_EQ(result.standardError, "Can't write to b.wav: it is " + c.kept +
                                          ", and Voxpak replaces only waves that it expanded. "
                                          "Move or rename it, then expand b.lh again.\n");
      EXPECT_EQ(Get("b.wav"), c.existing);
    }
    EXPECT_EQ(Field32(Get("c.wav"), 42), 441u) << "the next clip is expanded";
  }
}

// "voxpak radio1.wav", without -c, would otherwise decode the wave's bytes
// as a stream into radio1.wav.wav.
TEST_F(VoxpakProgram, AWaveGivenToExpandIsRefusedWithTheCommandThatCompressesIt) {
  Put("a.wav", ReferenceWave(640));
  Put("b.lh", Prefixed("12345678", std::vector<std::uint8_t>(20, 5)));
  const auto result = Run({"a.wav", "b.lh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "a.wav is a wave file, not a clip file: to compress it, run voxpak -c a.wav\n");
  // The list shows both that no a.wav.wav was written and that the run went on to b.lh after
  // refusing the wave.
  EXPECT_THAT(Names(), ElementsAreArray({"a.wav", "b.lh", "b.wav"}));
  EXPECT_EQ(Get("a.wav"), ReferenceWave(640));
}

#if defined(_WIN32)
// Windows' prompt hands "*.wav" over as typed: Voxpak takes the files that a
// pattern matches, in the order of their names in either case, with the
// folder part as typed, and names a pattern that matches nothing.
TEST_F(VoxpakProgram, TakesTheFilesThatAPatternMatches) {
  std::filesystem::create_directory(folder / "sub");
  // The second pattern matches this folder's name too. Were it taken as a file, it would fail to
  // open and the status would be 1.
  std::filesystem::create_directory(folder / "sub" / "e.wav");  // a folder is not a file
  Put("b.wav", ReferenceWave(320));
  Put("A.wav", ReferenceWave(320));
  Put("sub/d.wav", ReferenceWave(320));
  const auto compress = Run({"-c", "*.wav", "sub\\?.wav"});
  EXPECT_EQ(compress.exitCode, 0);
  EXPECT_EQ(compress.standardError, "");
  EXPECT_THAT(Names(), ElementsAreArray({"A.lh", "A.wav", "b.lh", "b.wav", "sub"}));
  EXPECT_TRUE(Exists("sub/d.lh"));

  Put("b.lh", {1, 2, 3});
  Put("C.lh", {1, 2, 3});
  // Brackets aren't wildcards here, so the first pattern finds nothing and stops the run under its
  // typed name. The rest shows the expansion: ?.lh gives A, b, C, where an order by character
  // codes would give A, C, b, and none*.lh stays as typed.
  const auto expand = Run({"[bC]*.lh", "?.lh", "none*.lh"});
  EXPECT_EQ(expand.exitCode, 1);
  EXPECT_EQ(expand.standardError, "can't read file [bC]*.lh\nNot attempted: A.lh, b.lh, C.lh, none*.lh\n");
}
#endif

TEST_F(VoxpakProgram, ACodecFailureSkipsThatFileAndEndsWithStatusOne) {
  Put("one.wav", ReferenceWave(320));
  WaveBytes failing;
  // FAIL and 316 zero bytes make exactly one 320-byte block, so the codec is called and reports
  // the failure itself.
  failing.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", Prefixed("FAIL", std::vector<std::uint8_t>(316)));
  Put("two.wav", WaveBytes::Riff(failing));
  Put("three.wav", ReferenceWave(320));
  const auto result = Run({"-c", "one.wav", "two.wav", "three.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "Conversion failed for two.wav\n");
  EXPECT_TRUE(Exists("one.lh"));
  EXPECT_FALSE(Exists("two.lh"));
  EXPECT_TRUE(Exists("three.lh"));

  // Without this, expanding one.lh would be refused because the recording it was made from is
  // still at its output name.
  std::filesystem::remove(folder / "one.wav");
  // Eight header bytes, then a stream of just FAIL. Its four bytes are also an incomplete frame,
  // but a codec failure is reported in place of that, and no wave is written.
  Put("bad.lh", Prefixed("12345678FAIL", {}));
  const auto expand = Run({"bad.lh", "one.lh"});
  EXPECT_EQ(expand.exitCode, 1);
  EXPECT_EQ(expand.standardError, "Conversion failed for bad.lh\n");
  EXPECT_FALSE(Exists("bad.wav"));
  EXPECT_TRUE(Exists("one.wav"));
}

// An input that can't be parsed ends the run and the remaining names are listed, whereas a codec
// failure lets the next file go ahead.
TEST_F(VoxpakProgram, AnUnreadableWaveStopsTheRunAfterTheReadersMessage) {
  Put("junk.wav", {'n', 'o', 'p', 'e', 0, 0, 0, 0});
  Put("good.wav", ReferenceWave(320));
  const auto result = Run({"-c", "junk.wav", "good.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError,
            "No WAVE in file junk.wav\nFailed to parse junk.wav\nNot attempted: good.wav\n");
  EXPECT_FALSE(Exists("good.lh"));

  // A clip given to compress gets a word on how to expand it.
  Put("clip.lh", Prefixed("12345678", std::vector<std::uint8_t>(20, 5)));
  const auto clip = Run({"-c", "clip.lh", "good.wav"});
  EXPECT_EQ(clip.exitCode, 1);
  EXPECT_EQ(clip.standardError,
            "No WAVE in file clip.lh\nFailed to parse clip.lh\n"
            "clip.lh is a clip file: to expand it, leave out -c (voxpak clip.lh)\nNot attempted: good.wav\n");
  EXPECT_FALSE(Exists("good.lh"));

  const auto missing = Run({"-c", "absent.wav"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.standardError, "Failed to open file absent.wav\nFailed to parse absent.wav\n");
  // The hint about expanding is missing here although the name ends in .lh: the file can't be
  // opened, so the hint would help nobody.
  const auto missingClip = Run({"-c", "absent.lh"});
  EXPECT_EQ(missingClip.standardError, "Failed to open file absent.lh\nFailed to parse absent.lh\n");
}

// 24-bit stereo at 44100 Hz: a tone in one channel, another in the other.
std::vector<std::uint8_t> StereoRecording(std::size_t frames, double scale = 0.4) {
  WaveBytes data;
  for (std::size_t i = 0; i < frames; ++i) {
    for (double hz : {440.0, 1250.0}) {
      const auto code = static_cast<std::int32_t>(scale * 8388607.0 * std::sin(6.283185307179586 * hz * i / 44100.0));
      // Writes the low 16 bits and then the third byte, giving a little-endian 24-bit sample. The
      // shift keeps the sign, so -2 becomes FE FF FF.
      data.U16(static_cast<std::uint32_t>(code)).bytes.push_back(static_cast<std::uint8_t>(code >> 16));
    }
  }
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Extensible(1, 2, 44100, 24)).Chunk("data", data.bytes);
  return WaveBytes::Riff(body);
}

TEST_F(VoxpakProgram, StrictlyRefusesOtherFormatsSayingWhatTheyAreAndWhatWasLeft) {
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(1, 2, 22050, 16)).Chunk("data", std::vector<std::uint8_t>(400, 1));
  Put("x.wav", WaveBytes::Riff(body));
  Put("y.wav", StereoRecording(100));
  Put("b.wav", ReferenceWave(320));
  // Neither b.wav nor c.wav is looked at once x.wav has failed; c.wav doesn't even exist and is
  // still listed as not attempted.
  const auto result = Run({"-c", "x.wav", "b.wav", "c.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError,
            "Waveformat mismatch in file x.wav\n"
            "x.wav is 22050 Hz, 2 channels, 16 bits; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"
            "Failed to parse x.wav\n"
            "Not attempted: b.wav, c.wav\n");
  // The extensible format chunk is 40 bytes long, so this wave already fails on the chunk's size,
  // while x.wav gets as far as the comparison of its values. Both are still described in the same
  // words.
  const auto extensible = Run({"-c", "y.wav"});
  EXPECT_EQ(extensible.exitCode, 1);
  EXPECT_EQ(extensible.standardError,
            "Wave format size mismatch in y.wav (40 != 18)\n"
            "y.wav is 44100 Hz, 2 channels, 24 bits; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"
            "Failed to parse y.wav\n");
  EXPECT_THAT(Names(), ElementsAreArray({"b.wav", "x.wav", "y.wav"}));
}

TEST_F(VoxpakProgram, ConvertsAnyPcmWaveIntoTheClipOfItsConvertedWave) {
  // One second of sound: 44100 frames become 8000 samples of 16 bits, the 16000 bytes expected
  // below.
  Put("rec.wav", StereoRecording(44100));
  Put("ref.wav", ReferenceWave(3 * 320 + 100));
  const auto result = Run({"-c", "--convert", "rec.wav", "ref.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError, "");

  // The same clip as from the converted samples written as a wave of the
  // codec's format and compressed without the option.
  ConvertedWave converted;
  std::string message;
  ASSERT_EQ(ReadConvertedWaveFile((folder / "rec.wav").string(), 80960, converted, message), 1) << message;
  ASSERT_EQ(converted.samples.size(), 16000u);
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", converted.samples);
  Put("by_hand.wav", WaveBytes::Riff(body));
  ASSERT_EQ(Run({"-c", "by_hand.wav"}).exitCode, 0);
  EXPECT_EQ(Get("rec.lh"), Get("by_hand.lh"));
  // A wave already in the codec's format is compressed as without the option.
  const auto clip = Get("ref.lh");
  // This replaces the ref.lh that the run with --convert wrote, so the comparison needs the copy
  // taken just before.
  ASSERT_EQ(Run({"-c", "ref.wav"}).exitCode, 0);
  EXPECT_EQ(Get("ref.lh"), clip);
}

TEST_F(VoxpakProgram, ConvertingSaysWhenPeaksWereLimitedAndRefusesCompressedWaves) {
  WaveBytes loud;
  // A square wave with a period of 50 samples, half at each level, so that both the upper and the
  // lower limit are passed.
  for (int i = 0; i < 8000; ++i) loud.U32(i % 50 < 25 ? 0x3FC00000u : 0xBFC00000u);  // +-1.5
  WaveBytes loudBody;
  loudBody.Chunk("fmt ", WaveBytes::AnyFormat(3, 1, 8000, 32)).Chunk("data", loud.bytes);
  Put("loud.wav", WaveBytes::Riff(loudBody));
  WaveBytes adpcm;
  auto format = WaveBytes::AnyFormat(0x11, 1, 22050, 4);
  format.resize(20, 0);
  adpcm.Chunk("fmt ", format).Chunk("data", std::vector<std::uint8_t>(256, 0));
  Put("adpcm.wav", WaveBytes::Riff(adpcm));

  // There is no -c here: --convert by itself is enough to select compressing.
  const auto result = Run({"--convert", "loud.wav", "adpcm.wav", "after.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError,
            "loud.wav goes past full scale: its peaks were limited to the 16-bit range\n"
            "Waveformat mismatch in file adpcm.wav\n"
            "adpcm.wav is IMA ADPCM, 22050 Hz, 1 channel, 4 bits: Voxpak converts uncompressed PCM waves only.\n"
            "Failed to parse adpcm.wav\n"
            "Not attempted: after.wav\n");
  const auto clip = Get("loud.lh");
  // Limited peaks are worth a message, but the clip is still written; the status of 1 comes from
  // adpcm.wav. The 8000 samples make 16000 bytes, or 50 blocks of 320, hence 50 * 20 = 1000 stream
  // bytes.
  ASSERT_EQ(clip.size(), 8u + 1000u);
  EXPECT_EQ(Field32(clip, 0), 16000u);
  EXPECT_FALSE(Exists("adpcm.lh"));
}

// A minute of 192 kHz float stereo, in a sparse file: the header counts the
// whole converted minute, and only the part that the clip needs is read.
TEST_F(VoxpakProgram, ConvertsALongRecordingFromItsFirstSecondsOnly) {
  constexpr std::uint32_t kDataBytes = 60u * 192000u * 8u;
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::AnyFormat(3, 2, 192000, 32)).Text("data").U32(kDataBytes);
  // The RIFF size is given explicitly because the data isn't in the body yet: the chunks so far, 4
  // bytes for the WAVE mark, and the data that resizing the file adds as zeros.
  auto file = WaveBytes::Riff(body, static_cast<std::int64_t>(body.bytes.size()) + 4 + kDataBytes);
  Put("minute.wav", file);
  std::filesystem::resize_file(folder / "minute.wav", std::uint64_t{file.size()} + kDataBytes);
#if defined(FAILING_ALLOCATION_LIBRARY)
  // The whole minute would take 92 MB as read and more as samples.
  SetEnvironment("LD_PRELOAD", FAILING_ALLOCATION_LIBRARY);
  // The limit lies well below the 92160000 bytes of the data chunk, so reading all of it at once
  // would fail. The preload takes effect when a program starts, which leaves the running test
  // process itself alone.
  SetEnvironment("FAILING_ALLOCATION_FROM", "16000000");
#endif
  const auto result = Run({"-c", "--convert", "minute.wav"});
#if defined(FAILING_ALLOCATION_LIBRARY)
  SetEnvironment("LD_PRELOAD", "");
  SetEnvironment("FAILING_ALLOCATION_FROM", "");
#endif
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError,
            "minute.wav is longer than 5.06 seconds: its clip keeps the first 5.06 seconds\n");
  const auto clip = Get("minute.lh");
  ASSERT_EQ(clip.size(), 8u + 5060u);
  // The converted minute is 480000 samples of 2 bytes, 960000 in all, although the stream stops at
  // 5060 bytes.
  EXPECT_EQ(Field32(clip, 0), 60u * 16000u);
}

TEST_F(VoxpakProgram, AnOutputThatCannotBeWrittenStopsTheRunAndLeavesNoPartialFile) {
  Put("a.wav", ReferenceWave(640));
  std::filesystem::create_directory(folder / "a.lh");  // a folder where the clip should go
  const auto result = Run({"-c", "a.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "Can't write to a.lh\n");
  EXPECT_THAT(Names(), ElementsAreArray({"a.lh", "a.wav"}));
  EXPECT_EQ(Get("a.wav"), ReferenceWave(640));

  Put("b.lh", std::vector<std::uint8_t>(28, 1));
  // A folder at the wave's name gets the plain message, not the one about replacing only expanded
  // waves.
  std::filesystem::create_directory(folder / "b.wav");
  const auto expand = Run({"b.lh"});
  EXPECT_EQ(expand.exitCode, 1);
  EXPECT_EQ(expand.standardError, "Can't write to b.wav\n");
  EXPECT_THAT(Names(), ElementsAreArray({"a.lh", "a.wav", "b.lh", "b.wav"}));
}

// 5.06 seconds at 16000 bytes per second are all that a clip holds.
constexpr std::uint32_t kClipCapBytes = 80960;

TEST_F(VoxpakProgram, ALongerWaveIsShortenedWithAWordAndItsWholeLengthInTheHeader) {
  // Two bytes are a single 16-bit sample, the smallest step past the cap. The cap is 253 blocks of
  // 320 bytes, which give the 5060 stream bytes expected in both clips.
  Put("long.wav", ReferenceWave(kClipCapBytes + 2));
  Put("full.wav", ReferenceWave(kClipCapBytes));
  const auto result = Run({"-c", "long.wav", "full.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError,
            "long.wav is longer than 5.06 seconds: its clip keeps the first 5.06 seconds\n");
  const auto clip = Get("long.lh");
  EXPECT_EQ(Field32(clip, 0), kClipCapBytes + 2);
  EXPECT_EQ(Field32(clip, 4), 5060u);
  EXPECT_EQ(Get("full.lh").size(), clip.size());
}

// A data chunk of 3 GB in a sparse file: only what the codec takes is read,
// so even the 32-bit program has the memory for it.
TEST_F(VoxpakProgram, CompressesAWaveOfAnySizeInLittleMemory) {
  // This is above the largest signed 32-bit number, so a length kept in a signed 32-bit integer
  // anywhere on the way to the header would turn negative.
  constexpr std::uint32_t kHuge = 0xC0000000u;
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Text("data").U32(kHuge);
  auto file = WaveBytes::Riff(body, static_cast<std::int64_t>(body.bytes.size()) + 4 + kHuge);
  Put("huge.wav", file);
  std::filesystem::resize_file(folder / "huge.wav", std::uint64_t{file.size()} + kHuge);
  const auto result = Run({"-c", "huge.wav"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError,
            "huge.wav is longer than 5.06 seconds: its clip keeps the first 5.06 seconds\n");
  const auto clip = Get("huge.lh");
  ASSERT_EQ(clip.size(), 8u + 5060u);
  EXPECT_EQ(Field32(clip, 0), kHuge);
}

// Damage gives a message and status 1, but a wave is written all the same. The cases trace as
// follows: 8 + 45 bytes are the header, two frames of 20 and 5 bytes over; partial.raw has no
// header to skip, so its 30 bytes are one frame and 10 over.
TEST_F(VoxpakProgram, NamesDamagedClipsAndStillExpandsTheirWholeFrames) {
  struct Case {
    const char* name;
    std::size_t bytes;
    std::string message;
    std::uint32_t waveBytes;  // of the whole frames
  };
  const Case cases[] = {
      {"empty.lh", 0, "Damaged clip file empty.lh: it is shorter than its 8-byte header\n", 0},
      {"seven.lh", 7, "Damaged clip file seven.lh: it is shorter than its 8-byte header\n", 0},
      {"partial.lh", 8 + 45, "Damaged clip file partial.lh: its last frame is incomplete\n", 2 * 441},
      {"partial.raw", 30, "Damaged clip file partial.raw: its last frame is incomplete\n", 441},
      {"whole.lh", 8 + 40, "", 2 * 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, std::vector<std::uint8_t>(c.bytes, 0x21));
    const auto result = Run({c.name});
    EXPECT_EQ(result.exitCode, c.message.empty() ? 0 : 1);
    EXPECT_EQ(result.standardError, c.message);
    const std::string wave = std::string(c.name).ends_with(".lh")
                                 ? std::string(c.name, std::strlen(c.name) - 3) + ".wav"
                                 : std::string(c.name) + ".wav";
    // The codec is still given the incomplete frame; what it makes of it is its own affair.
    EXPECT_GE(Field32(Get(wave), 42), c.waveBytes);
    // Together the two bounds allow for anything the codec makes of the incomplete frame, as long
    // as it is less than one more block of 441 bytes.
    EXPECT_LT(Field32(Get(wave), 42), c.waveBytes + 441);
  }
}

TEST_F(VoxpakProgram, AFolderGivenAsAFileReadsTheSameOnEverySystem) {
  std::filesystem::create_directory(folder / "dir.wav");
  const auto compress = Run({"-c", "dir.wav"});
  EXPECT_EQ(compress.exitCode, 1);
  EXPECT_EQ(compress.standardError, "Failed to open file dir.wav\nFailed to parse dir.wav\n");
  std::filesystem::create_directory(folder / "dir.lh");
  const auto expand = Run({"dir.lh"});
  EXPECT_EQ(expand.exitCode, 1);
  EXPECT_EQ(expand.standardError, "can't read file dir.lh\n");
}

#if defined(FAILING_ALLOCATION_LIBRARY)
// Every allocation of 60000 bytes or more fails, the codec's work areas
// among them. Voxpak says so, naming the file, stops, and leaves no output.
TEST_F(VoxpakProgram, RunningOutOfMemoryStopsWithAMessageAndNoOutput) {
  Put("a.wav", ReferenceWave(640));
  Put("b.lh", std::vector<std::uint8_t>(28, 1));
  SetEnvironment("LD_PRELOAD", FAILING_ALLOCATION_LIBRARY);
  SetEnvironment("FAILING_ALLOCATION_FROM", "60000");
  const auto compress = Run({"-c", "a.wav"});
  const auto expand = Run({"b.lh", "a.wav"});
  // The variables belong to the whole test process and would reach programs started by later
  // tests, so they are cleared as soon as both runs are over.
  SetEnvironment("LD_PRELOAD", "");
  SetEnvironment("FAILING_ALLOCATION_FROM", "");
  EXPECT_EQ(compress.exitCode, 1);
  EXPECT_EQ(compress.standardError, "Not enough memory to convert a.wav\n");
  EXPECT_EQ(expand.exitCode, 1);
  EXPECT_EQ(expand.standardError, "Not enough memory to convert b.lh\nNot attempted: a.wav\n");
  EXPECT_THAT(Names(), ElementsAreArray({"a.wav", "b.lh"}));
}
#endif

TEST_F(VoxpakProgram, ReplacesAnExistingOutput) {
  Put("a.wav", ReferenceWave(320));
  // The old file is longer than the new clip of 8 + 20 bytes, so a size of 28 shows that nothing
  // of its end is left.
  Put("a.lh", std::vector<std::uint8_t>(5000, 9));
  ASSERT_EQ(Run({"-c", "a.wav"}).exitCode, 0);
  EXPECT_EQ(Get("a.lh").size(), 28u);
}

// The library sees, for one file: 7, 8, 4, 1, the encode calls, then 6 and 3,
// which shows that the program reaches each operation by its right number.
TEST_F(VoxpakProgram, CallsTheLibrarysOperationsInContractOrder) {
  Put("a.wav", ReferenceWave(2 * 320));
  // The log lies beside the temporary folder, under a name derived from it, so it doesn't appear
  // among the program's files and has to be removed separately.
  const auto log = folder.Path().parent_path() / (folder.Path().filename().string() + ".log");
  SetEnvironment("FAKE_ST80W_LOG", log.string());
  const auto result = Run({"-c", "a.wav"});
  // Cleared before the ASSERT, which would leave the test on failure with the variable still set.
  SetEnvironment("FAKE_ST80W_LOG", "");
  ASSERT_EQ(result.exitCode, 0);
  std::ifstream in(log);
  std::vector<int> ordinals;
  for (std::string line; std::getline(in, line);) ordinals.push_back(std::stoi(line));
  // Windows won't delete a file that is still open in the ordinary way, so the stream is closed
  // before the log is removed.
  in.close();
  std::filesystem::remove(log);
  EXPECT_THAT(ordinals, ElementsAreArray({7, 8, 4, 1, 2, 2, 6, 3}));
}

// An output that is the input under another name (a link) would destroy it.
TEST_F(VoxpakProgram, RefusesAnOutputThatIsItsOwnInput) {
  Put("a.wav", ReferenceWave(640));
  // A hard link gives one file two unrelated names, so comparing paths wouldn't reveal that
  // writing a.lh destroys a.wav.
  std::filesystem::create_hard_link(folder / "a.wav", folder / "a.lh");
  const auto compress = Run({"-c", "a.wav"});
  EXPECT_EQ(compress.exitCode, 1);
  EXPECT_EQ(compress.standardError, "Can't write to a.lh: it is the same file as a.wav\n");
  EXPECT_EQ(Get("a.wav"), ReferenceWave(640));

  Put("b.lh", std::vector<std::uint8_t>(28, 1));
  std::filesystem::create_hard_link(folder / "b.lh", folder / "b.wav");
  const auto expand = Run({"b.lh"});
  EXPECT_EQ(expand.exitCode, 1);
  // The linked file isn't a wave either, but the message about the same file takes precedence over
  // that one.
  EXPECT_EQ(expand.standardError, "Can't write to b.wav: it is the same file as b.lh\n");
  EXPECT_EQ(Get("b.lh"), std::vector<std::uint8_t>(28, 1));
}

TEST_F(VoxpakProgram, FilesBesideTheOutputAreNeverTouched) {
  Put("a.wav", ReferenceWave(640));
  // Names that a program might choose for a temporary or backup copy of a.lh; here they belong to
  // the user.
  const std::vector<std::string> others = {"a.l~", "a.l0", "a.l5", "a.l9", "a.lh.partial", "a.lh~"};
  for (const auto& name : others) Put(name, {'u', 's', 'e', 'r'});
#if !defined(_WIN32)
  // Opening this link for writing would create the file it points to, which the check for
  // elsewhere would notice.
  std::filesystem::create_symlink(folder / "elsewhere", folder / "a.l1");  // dangling
#endif
  ASSERT_EQ(Run({"-c", "a.wav"}).exitCode, 0);
  EXPECT_EQ(Get("a.lh").size(), 8u + 40u);
  for (const auto& name : others) EXPECT_EQ(Get(name), (std::vector<std::uint8_t>{'u', 's', 'e', 'r'})) << name;
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "a.lh"));
}

// On POSIX systems, renaming a new file over an old one needs write permission on the folder, not
// on the old file. The old file's own permissions therefore have to be respected separately, and
// neither its contents nor its mode may change.
TEST_F(VoxpakProgram, AReadOnlyOutputIsNotReplaced) {
  namespace fs = std::filesystem;
  Put("a.wav", ReferenceWave(640));
  Put("a.lh", {'o', 'l', 'd'});
  const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(folder / "a.lh", writable, fs::perm_options::remove);
  const auto mode = fs::status(folder / "a.lh").permissions();
  const auto result = Run({"-c", "a.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "Can't write to a.lh\n");
  EXPECT_EQ(Get("a.lh"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(fs::status(folder / "a.lh").permissions(), mode);
  EXPECT_THAT(Names(), ElementsAreArray({"a.lh", "a.wav"}));
  // Windows refuses to delete a read-only file, so the permission is given back before the folder
  // is cleaned up.
  fs::permissions(folder / "a.lh", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(VoxpakProgram, RemovesTheLeftoverOfARunThatWasKilledMidWrite) {
  // Looks for a process id that isn't in use, so that the leftover below belongs to nobody. The
  // search goes up in steps of 4 because Windows process ids are multiples of 4.
  unsigned long ended = 4000000;
  while (safe_output::system::ProcessMayBeRunning(ended)) ended += 4;
  Put("a.wav", ReferenceWave(640));
  // A temporary output carries the target's name and the id of the process writing it. As that
  // process no longer runs, the next run for the same target may clear the file away.
  Put("a.lh.~" + std::to_string(ended) + "-0.tmp", std::vector<std::uint8_t>(13, 1));
  ASSERT_EQ(Run({"-c", "a.wav"}).exitCode, 0);
  EXPECT_THAT(Names(), ElementsAreArray({"a.lh", "a.wav"}));
}

// Both programs write a.lh at the same time. The first round begins without that file and the
// later ones with it, so creating and replacing are both raced.
TEST_F(VoxpakProgram, TwoRunsOnOneTargetAtOnceBothSucceed) {
  Put("a.wav", ReferenceWave(640));
  const int rounds = kWindows ? 4 : 40;
  for (int round = 0; round < rounds; ++round) {
    ProcessResult first;
    std::thread other([&] { first = Run({"-c", "a.wav"}); });
    const ProcessResult second = Run({"-c", "a.wav"});
    // Joining makes first ready to read. It must also come before the ASSERTs, since leaving the
    // test with a thread still joinable would terminate the process.
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.standardError;
    ASSERT_EQ(second.exitCode, 0) << second.standardError;
  }
  // After all rounds no temporary file of either program may be left.
  EXPECT_THAT(Names(), ElementsAreArray({"a.lh", "a.wav"}));
}

}  // namespace
