/*
 * Builds wave files byte by byte in memory and checks what the parser makes of them. Helpers
 * assemble chunks, Riff joins them behind a file header, and ParseWave gets the result without
 * touching the disk. One test reads valid samples, a parameterized one expects a refusal with a
 * telling message for each malformed or unsupported file, and the last goes through ReadWaveFile
 * for a path that does not exist.
 */
#include "wave_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Derives byte rate and frame size from the arguments, so a case that varies one field stays
// consistent: 8000 Hz, mono, 16 bits gives 16000 bytes per second and 2 per frame.
Bytes FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  Bytes chunk;
  PutTag(chunk, "fmt ");
  Put(chunk, 16, 4);
  Put(chunk, tag, 2);
  Put(chunk, channels, 2);
  Put(chunk, rate, 4);
  Put(chunk, rate * channels * bits / 8, 4);
  Put(chunk, channels * bits / 8, 2);
  Put(chunk, bits, 2);
  return chunk;
}

// The size field is written as claimed, whatever the body's length, which lets a case lie about
// it. No pad byte is added after an odd body; the caller appends it where the test needs one.
Bytes Chunk(const char* tag, const Bytes& body, std::uint32_t claimed_size) {
  Bytes chunk;
  PutTag(chunk, tag);
  Put(chunk, claimed_size, 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, static_cast<std::uint32_t>(body.size())); }

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes file;
  PutTag(file, "RIFF");
  // Starts at 4 because the RIFF size counts the "WAVE" tag but not the eight bytes before it.
  std::size_t size = 4;
  for (const Bytes& chunk : chunks) size += chunk.size();
  Put(file, static_cast<std::uint32_t>(size), 4);
  PutTag(file, "WAVE");
  for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

// Samples 1, -2 and 32767 as little-endian 16-bit.
const Bytes kThreeSamples{0x01, 0x00, 0xFE, 0xFF, 0xFF, 0x7F};

TEST(WaveReader, ReadsSamplesPastAnOddSizedChunkAndItsPadByte) {
  // Three bytes of body put the next chunk at an odd offset unless the pad byte follows. A reader
  // that trusted the size alone would look for the "data" tag one byte too early.
  Bytes list = Chunk("LIST", {'a', 'b', 'c'});
  list.push_back(0);  // pad byte
  const WaveParseResult result =
      ParseWave(Riff({FormatChunk(1, 1, 8000, 16), list, Chunk("data", kThreeSamples)}));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_THAT(result.samples, testing::ElementsAre(1, -2, 32767));
}

// case_name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Refusal {
  const char* case_name;
  Bytes file;
  const char* error_part;
};

// Cases print as their names, which keeps the listed test names short.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.case_name; }

class WaveReaderRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(WaveReaderRefuses, SaysWhy) {
  const WaveParseResult result = ParseWave(GetParam().file);
  EXPECT_FALSE(result.ok);
  // Compares only a telling part of the message, so the rest of the wording can change freely.
  EXPECT_THAT(result.error, testing::HasSubstr(GetParam().error_part));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveReaderRefuses,
    testing::Values(
        Refusal{"NotRiff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE"},
        Refusal{"OtherRate", Riff({FormatChunk(1, 1, 16000, 16), Chunk("data", kThreeSamples)}), "16000 Hz"},
        Refusal{"Stereo", Riff({FormatChunk(1, 2, 8000, 16), Chunk("data", kThreeSamples)}), "2 channels"},
        Refusal{"EightBit", Riff({FormatChunk(1, 1, 8000, 8), Chunk("data", kThreeSamples)}), "8 bits"},
        Refusal{"Float", Riff({FormatChunk(3, 1, 8000, 16), Chunk("data", kThreeSamples)}), "format tag 3"},
        Refusal{"DataSizeLies", Riff({FormatChunk(1, 1, 8000, 16), Chunk("data", kThreeSamples, 1000)}),
                "more than the file holds"},
        Refusal{"DataBeforeFormat", Riff({Chunk("data", kThreeSamples), FormatChunk(1, 1, 8000, 16)}),
                "before any \"fmt \""},
        Refusal{"NoData", Riff({FormatChunk(1, 1, 8000, 16)}), "no \"data\""},
        Refusal{"OddData", Riff({FormatChunk(1, 1, 8000, 16), Chunk("data", {1, 2, 3})}), "odd number"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.case_name); });

TEST(WaveReader, NamesTheFileThatCannotBeOpened) {
  const WaveParseResult result = ReadWaveFile("/nonexistent/folder/x.wav");
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.error, testing::StartsWith("/nonexistent/folder/x.wav: "));
}

}  // namespace
}  // namespace bench
