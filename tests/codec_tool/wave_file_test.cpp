// The wave reader and writer against files built byte by byte in the tests.
#include "wave_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "wave_bytes.h"

namespace {

// Checks the wave reader and writer byte for byte against files the tests build themselves. For
// reading, a test assembles chunks with WaveBytes, wraps them in a form and hands them to the
// fixture's Read, which stores them as in.wav and passes that file to ReadNamed. ReadNamed runs
// ReadWaveFile and gathers its result, samples, chunk size and message into one value to compare.
// Message fills the same in.wav path into the expected texts, so the two helpers must agree on
// that name. The writer tests go the other way, comparing what WriteWaveFile leaves on disk with
// bytes spelled out by hand.
struct ReadOutcome {
  int result;
  std::vector<std::uint8_t> samples;
  std::uint32_t chunkSize;
  std::string message;
};

// The default cap of 1 << 20 (1,048,576) samples lies far above the sample data that Read's tests
// hold, so the cap only matters where a test passes its own.
ReadOutcome ReadNamed(const std::filesystem::path& file, std::size_t maxSamples = 1 << 20) {
  ReadOutcome outcome{};
  WaveData data;
  outcome.result = ReadWaveFile(file.string(), maxSamples, data, outcome.message);
  outcome.samples = std::move(data.samples);
  outcome.chunkSize = data.chunkSize;
  return outcome;
}

class WaveFileTest : public ::testing::Test {
 protected:
  ReadOutcome Read(const std::vector<std::uint8_t>& bytes) {
    const auto file = folder / "in.wav";
    WriteBytes(file, bytes);
    return ReadNamed(file);
  }
  std::string Message(const std::string& format) {
    const std::string name = (folder / "in.wav").string();
    std::string text = format;
    // The search resumes behind the inserted path. Starting again at the insertion point would
    // loop forever if the path itself contained "%s".
    for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size())) {
      text.replace(at, 2, name);
    }
    return text;
  }
  TempFolder folder;
};

const std::vector<std::uint8_t> kSamples{1, 2, 3, 4, 5, 6};

TEST_F(WaveFileTest, AcceptsTheReferenceFormatWithShortAndOddFormatChunks) {
  // 14 bytes end before the bits-per-sample field, 16 include it and 18 add the extension size.
  // With 15 and 17 a pad byte follows the chunk, so the data is found only if the reader steps
  // over it.
  for (std::uint32_t size : {14u, 15u, 16u, 17u, 18u}) {
    SCOPED_TRACE(size);
    WaveBytes body;
    body.Chunk("fmt ", WaveBytes::Format(size)).Chunk("data", kSamples);
    const auto outcome = Read(WaveBytes::Riff(body));
    EXPECT_EQ(outcome.result, 1) << outcome.message;
    EXPECT_EQ(outcome.samples, kSamples);
  }
}

TEST_F(WaveFileTest, SkipsOtherChunksAndTheirPadBytesAndIgnoresBitsPerSample) {
  WaveBytes body;
  body.Chunk("LIST", {9, 9, 9})  // odd size: a pad byte follows
      .Chunk("fmt ", WaveBytes::Format(16, 1, 8000, 8))
      .Chunk("fact", {7})
      .Chunk("data", kSamples);
  WaveBytes file;
  // Header, three bytes and a pad byte put the form at offset 12 instead of 0.
  file.Chunk("JUNK", {1, 2, 3});  // a chunk before the form is skipped too
  const auto riff = WaveBytes::Riff(body);
  // The form already carries its own header, so its bytes are appended raw; Chunk would wrap them
  // in a second one.
  file.bytes.insert(file.bytes.end(), riff.begin(), riff.end());
  const auto outcome = Read(file.bytes);
  EXPECT_EQ(outcome.result, 1) << outcome.message;
  EXPECT_EQ(outcome.samples, kSamples);
}

TEST_F(WaveFileTest, ReadsAnEmptyDataChunk) {
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", {});
  const auto outcome = Read(WaveBytes::Riff(body));
  // A data chunk of size zero counts as found: the result is success with no samples, not the
  // "Can't find data" failure.
  EXPECT_EQ(outcome.result, 1);
  EXPECT_TRUE(outcome.samples.empty());
}

TEST_F(WaveFileTest, RejectsEachKindOfBadFileWithItsMessage) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const auto reference = WaveBytes::Format(16);
  // Keeps the chunks in list order, which is what lets the table put data before fmt.
  auto riffOf = [](std::initializer_list<std::pair<std::string, std::vector<std::uint8_t>>> chunks) {
    WaveBytes body;
    for (const auto& [id, data] : chunks) body.Chunk(id, data);
    return WaveBytes::Riff(body);
  };
  auto truncated = riffOf({{"fmt ", reference}, {"data", std::vector<std::uint8_t>(100, 1)}});
  // 100 samples need no pad byte, so the byte dropped is a real sample: the chunk still claims 100
  // and 99 remain.
  truncated.resize(truncated.size() - 1);
  WaveBytes hugeData;
  // Text and U32 write a bare chunk header, so the claimed size can differ from what follows:
  // nearly 4 GB against 10 bytes here.
  hugeData.Chunk("fmt ", reference).Text("data").U32(0xFFFFFFF0u).Fill(10, 0);
  WaveBytes cutFormat;
  cutFormat.Text("fmt ").U32(16).Fill(10, 1);
  auto adpcm14 = WaveBytes::AnyFormat(0x11, 1, 8000, 4);
  // Cutting the format to 14 bytes removes the bits-per-sample field, which is why the expected
  // message for this case gives no bit count.
  adpcm14.resize(14);
  WaveBytes rifx;
  rifx.Chunk("RIFX", {'W', 'A', 'V', 'E'});

  // Messages are compared whole, including the line order and the final newline. The case with
  // data before fmt shows that the search for data goes on from the fmt chunk and does not return
  // to earlier ones: the file has a data chunk, yet the reader must report none.
  const Case cases[] = {
      {"not RIFF", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "No WAVE in file %s\n"},
      {"empty file", {}, "No WAVE in file %s\n"},
      {"another form", rifx.bytes, "No WAVE in file %s\n"},
      {"no fmt", riffOf({{"data", kSamples}}), "Can't find fmt in file %s\n"},
      {"fmt of 40 bytes", riffOf({{"fmt ", WaveBytes::Format(40)}, {"data", kSamples}}),
       "Wave format size mismatch in %s (40 != 18)\n"},
      {"fmt of 13 bytes", riffOf({{"fmt ", WaveBytes::Format(13)}, {"data", kSamples}}),
       "Wave format size mismatch in %s (13 != 18)\n"},
      {"fmt cut short", WaveBytes::Riff(cutFormat, 100), "read error on format in file %s\n"},
      {"extensible 24-bit stereo", riffOf({{"fmt ", WaveBytes::Extensible(1, 2, 44100, 24)}, {"data", kSamples}}),
       "Wave format size mismatch in %s (40 != 18)\n"
       "%s is 44100 Hz, 2 channels, 24 bits; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"},
      {"stereo", riffOf({{"fmt ", WaveBytes::Format(16, 2)}, {"data", kSamples}}),
       "Waveformat mismatch in file %s\n"
       "%s is 8000 Hz, 2 channels, 16 bits; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"},
      {"22050 Hz", riffOf({{"fmt ", WaveBytes::Format(16, 1, 22050)}, {"data", kSamples}}),
       "Waveformat mismatch in file %s\n"
       "%s is 22050 Hz, 1 channel, 16 bits; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"},
      {"float", riffOf({{"fmt ", WaveBytes::AnyFormat(3, 1, 48000, 32)}, {"data", kSamples}}),
       "Waveformat mismatch in file %s\n"
       "%s is 48000 Hz, 1 channel, 32-bit float; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"},
      {"ADPCM in 14 bytes", riffOf({{"fmt ", adpcm14}, {"data", kSamples}}),
       "Waveformat mismatch in file %s\n"
       "%s is IMA ADPCM, 8000 Hz, 1 channel; Voxpak compresses 8000 Hz, 1 channel, 16 bits.\n"},
      {"data before fmt", riffOf({{"data", kSamples}, {"fmt ", reference}}),
       "Can't find data in file %s\n"},
      {"no data", riffOf({{"fmt ", reference}, {"LIST", {1, 2}}}), "Can't find data in file %s\n"},
      {"data cut short", truncated, "Error reading data in file %s\n"},
      {"data size far beyond the file", WaveBytes::Riff(hugeData), "Error reading data in file %s\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = Read(c.bytes);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, Message(c.message));
  }
}

TEST_F(WaveFileTest, ChunkSizesThatWouldWrapArePositionsBeyondTheFile) {
  WaveBytes body;
  // The size is chosen so that 32-bit arithmetic would hide the error. The LIST contents start at
  // offset 20; 20 + 0xFFFFFFFF wraps to 19, and the pad byte for an odd size makes it 20 again,
  // exactly where the fmt header stands. A reader that wrapped would accept this file.
  body.Text("LIST").U32(0xFFFFFFFFu).Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", kSamples);
  const auto outcome = Read(WaveBytes::Riff(body));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, Message("Can't find fmt in file %s\n"));
}

TEST_F(WaveFileTest, MissingFileOrAFolderCannotBeOpened) {
  // Calls ReadNamed directly because Read would create the file first.
  const auto missing = ReadNamed(folder / "in.wav");
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.message, Message("Failed to open file %s\n"));

  // On Linux, fopen can open a folder for reading and only the reads fail, so the reader has to
  // notice the folder itself to give the same message as for a missing file.
  std::filesystem::create_directory(folder / "in.wav");
  const auto directory = ReadNamed(folder / "in.wav");
  EXPECT_EQ(directory.result, 0);
  EXPECT_EQ(directory.message, Message("Failed to open file %s\n"));
}

TEST_F(WaveFileTest, KeepsOnlyWhatIsAskedForOfAnyDataChunkButChecksItAgainstTheFile) {
  const std::vector<std::uint8_t> samples{1, 2, 3, 4, 5, 6, 7, 8, 9};
  WaveBytes body;
  body.Chunk("fmt ", WaveBytes::Format(16)).Chunk("data", samples);
  const auto outcome = [&] {
    WriteBytes(folder / "in.wav", WaveBytes::Riff(body));
    return ReadNamed(folder / "in.wav", 4);
  }();
  EXPECT_EQ(outcome.result, 1) << outcome.message;
  EXPECT_EQ(outcome.samples, std::vector<std::uint8_t>({1, 2, 3, 4}));
  // The chunk size stays at the nine bytes in the file although only four were kept, so a caller
  // can tell that samples were left out.
  EXPECT_EQ(outcome.chunkSize, 9u);

  // A 3 GB data chunk in a sparse file: read whole, it could not even be
  // allocated by a 32-bit program.
  constexpr std::uint32_t kHuge = 0xC0000000u;
  WaveBytes huge;
  // Only the header and the first four data bytes are really written; resize_file supplies the
  // rest as zeros. The size is above 2^31, so it would turn negative in a signed 32-bit offset.
  huge.Chunk("fmt ", WaveBytes::Format(16)).Text("data").U32(kHuge).Fill(4, 7);
  const auto file = folder / "huge.wav";
  // 8 + 16 for the fmt chunk and 8 for the data header: 32 bytes.
  const std::uint64_t headerBytes = huge.bytes.size() - 4;  // all but the four data bytes
  // The form size counts the four letters "WAVE" and all chunks, but not the 8 bytes before them.
  // The file length set next is therefore 8 larger: 12 + 32 + 3,221,225,472.
  WriteBytes(file, WaveBytes::Riff(huge, static_cast<std::int64_t>(4 + headerBytes + kHuge)));
  std::filesystem::resize_file(file, 12 + headerBytes + kHuge);
  const auto hugeOutcome = ReadNamed(file, 80960);
  EXPECT_EQ(hugeOutcome.result, 1) << hugeOutcome.message;
  EXPECT_EQ(hugeOutcome.chunkSize, kHuge);
  ASSERT_EQ(hugeOutcome.samples.size(), 80960u);
  // Sample 3 is the last byte written by Fill, and sample 4 the first that comes from extending
  // the file.
  EXPECT_EQ(hugeOutcome.samples[3], 7);
  EXPECT_EQ(hugeOutcome.samples[4], 0);

  // One byte less than the chunk claims is still a file cut short.
  std::filesystem::resize_file(file, 12 + headerBytes + kHuge - 1);
  // The 80,960 bytes asked for are all still present, so only a comparison of the chunk's claim
  // with the file's length can fail here. The text is put together by hand because Message knows
  // only in.wav.
  EXPECT_EQ(ReadNamed(file, 80960).message, "Error reading data in file " + file.string() + "\n");
}

TEST_F(WaveFileTest, WritesTheExpandedHeaderAndPadsOddData) {
  struct Case {
    std::vector<std::uint8_t> samples;
    std::uint32_t fileSize, formSize;
  };
  // The headers take 12 + 8 + 18 + 8 = 46 bytes and the form size leaves out the first 8, giving
  // 38 with no samples. Three samples add a pad byte as well: 46 + 3 + 1 = 50, and 42 for the
  // form. The last case is shorter than the one before it and reuses the name, so old bytes left
  // at the end would show.
  for (const Case& c : {Case{{}, 46, 38}, Case{{10, 20, 30}, 50, 42}, Case{{1, 2}, 48, 40}}) {
    const auto file = folder / "out.wav";
    ASSERT_EQ(WriteWaveFile(file.string(), c.samples.data(),
                            static_cast<std::uint32_t>(c.samples.size())),
              1);
    WaveBytes expected;
    expected.Text("RIFF").U32(c.formSize).Text("WAVE").Text("fmt ").U32(18);
    // PCM, one channel, 22050 samples and 22050 bytes a second, one byte per sample frame, 8 bits,
    // no extension. The two rates are equal because a frame is a single byte.
    expected.U16(1).U16(1).U32(22050).U32(22050).U16(1).U16(8).U16(0);
    expected.Text("data").U32(static_cast<std::uint32_t>(c.samples.size()));
    expected.bytes.insert(expected.bytes.end(), c.samples.begin(), c.samples.end());
    // The pad byte counts in the form size but not in the data size, which stays 3.
    if (c.samples.size() % 2 == 1) expected.bytes.push_back(0);
    EXPECT_EQ(ReadBytes(file), expected.bytes);
    EXPECT_EQ(expected.bytes.size(), c.fileSize);
  }
}

TEST_F(WaveFileTest, WritesBesideTheTargetWithoutTouchingFilesOfNearbyNames) {
  const std::vector<std::uint8_t> bystander{'k', 'e', 'e', 'p'};
  // This is the name that results from replacing the target's last character with "~", an easy
  // choice for a temporary file.
  WriteBytes(folder / "out.wa~", bystander);
  WriteBytes(folder / "out.wav", {1});
  const std::uint8_t samples[] = {7, 8};
  ASSERT_EQ(WriteWaveFile((folder / "out.wav").string(), samples, 2), 1);
  EXPECT_EQ(ReadBytes(folder / "out.wav").size(), 48u);
  EXPECT_EQ(ReadBytes(folder / "out.wa~"), bystander);
  // Two entries are the target and the bystander; a temporary file left behind would be a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(WaveFileTest, FailedWriteLeavesAnEarlierFileAndNoPartialOne) {
  // A folder of the output's name cannot be replaced by a file.
  const auto target = folder / "out.wav";
  std::filesystem::create_directory(target);
  const std::uint8_t samples[] = {1, 2, 3};
  EXPECT_EQ(WriteWaveFile(target.string(), samples, 3), 0);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  // The one entry is the folder made above, so the failed write has removed whatever it created
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);

  // Here the parent folder is missing, so there is no place for a temporary file either.
  EXPECT_EQ(WriteWaveFile((folder / "missing" / "out.wav").string(), samples, 3), 0);
}

}  // namespace
