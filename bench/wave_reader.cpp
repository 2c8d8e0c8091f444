/*
 * Walks the chunks of a RIFF WAVE image held in memory and turns its first "data" chunk into
 * 16-bit samples, provided a "fmt " chunk before it has passed CheckFormat. ReadWaveFile loads the
 * whole file, hands it to ParseWave and puts the path before any error. LittleEndian and HasTag
 * check no bounds, so their callers first make sure that the bytes are there.
 */
#include "wave_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace bench {
namespace {

constexpr std::uint32_t kCorpusRate = 8000;

// Takes the highest byte first: bytes 40 1F with width 2 give 0x1F, then 0x1F40, which is 8000. A
// width above 4 would shift bytes out of the value.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  return value;
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t offset, const char* tag) {
  return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

WaveParseResult Failure(std::string error) {
  WaveParseResult result;
  result.error = std::move(error);
  return result;
}

// Empty when the format is the corpus's; otherwise what differs.
std::optional<std::string> CheckFormat(std::span<const std::uint8_t> chunk) {
  // The last field read, the bits per sample, ends at byte 16; a longer chunk passes and its extra
  // bytes are ignored.
  if (chunk.size() < 16) return "its \"fmt \" chunk is shorter than 16 bytes";
  const std::uint32_t tag = LittleEndian(chunk, 0, 2);
  const std::uint32_t channels = LittleEndian(chunk, 2, 2);
  const std::uint32_t rate = LittleEndian(chunk, 4, 4);
  const std::uint32_t bits = LittleEndian(chunk, 14, 2);
  if (tag != 1) return "it is not integer PCM (format tag " + std::to_string(tag) + ")";
  if (channels != 1) return "it has " + std::to_string(channels) + " channels, not 1";
  if (rate != kCorpusRate) return "it is sampled at " + std::to_string(rate) + " Hz, not 8000 Hz";
  if (bits != 16) return "it has " + std::to_string(bits) + " bits per sample, not 16";
  return std::nullopt;
}

}  // namespace

WaveParseResult ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
    return Failure("it is not a RIFF WAVE file");
  }
  bool have_format = false;
  std::uint64_t offset = 12;
  // Every step moves past a whole chunk header, so the walk always ends.
  while (offset + 8 <= bytes.size()) {
    const auto at = static_cast<std::size_t>(offset);
    const std::uint64_t size = LittleEndian(bytes, at + 4, 4);
    const std::uint64_t body = offset + 8;
    // The sum is 64-bit, so a size near 0xFFFFFFFF cannot wrap and slip through; subspan below
    // relies on this check.
    if (body + size > bytes.size()) {
      return Failure("its chunk at byte " + std::to_string(offset) + " claims " + std::to_string(size) +
                     " bytes, more than the file holds");
    }
    const auto chunk = bytes.subspan(static_cast<std::size_t>(body), static_cast<std::size_t>(size));
    if (HasTag(bytes, at, "fmt ")) {
      if (auto problem = CheckFormat(chunk)) return Failure(*problem);
      have_format = true;
    } else if (HasTag(bytes, at, "data")) {
      if (!have_format) return Failure("its \"data\" chunk comes before any \"fmt \" chunk");
      if (size % 2 != 0) return Failure("its \"data\" chunk holds an odd number of bytes");
      WaveParseResult result;
      result.ok = true;
      result.samples.resize(chunk.size() / 2);
      for (std::size_t i = 0; i < result.samples.size(); ++i) {
        // The cast restores the sign: bytes FE FF read as 65534 and become -2.
        result.samples[i] = static_cast<std::int16_t>(LittleEndian(chunk, 2 * i, 2));
      }
      return result;
    }
    // A 5-byte chunk at offset 12 has its body at 20, so the next header is sought at 26.
    offset = body + size + (size & 1);  // chunks are padded to even sizes
  }
  // Reached also when fewer than 8 bytes are left over; they are ignored.
  return Failure(have_format ? "it has no \"data\" chunk" : "it has no \"fmt \" chunk");
}

WaveParseResult ReadWaveFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Failure(path.string() + ": cannot be opened");
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return Failure(path.string() + ": cannot be read");
  WaveParseResult result = ParseWave(bytes);
  if (!result.ok) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace bench
