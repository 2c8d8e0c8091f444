/*
 * Extracts mono 8-bit or 16-bit PCM from RIFF wave files and lists such files in a folder.
 * ReadWave() loads the whole file, then walks its chunks: the format chunk must come before the
 * data chunk, because it decides how the samples are unpacked. Failures come back as nullopt, so a
 * caller can skip the file.
 */
#include "tools/wave_input.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace speech_codec {
namespace {
// Little-endian; the caller must ensure that at + 3 is within b. The top byte is widened first, as
// shifting it by 24 as an int could reach the sign bit.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
}  // namespace

std::optional<WaveSamples> ReadWave(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
    return std::nullopt;
  }
  WaveSamples wave;
  bool have_format = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    const std::uint64_t size = Read32(bytes, at + 4);
    const std::size_t body = at + 8;
    // A declared size beyond the end of the file is cut to the bytes present, so a truncated
    // recording still yields its samples.
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - body));
    if (id == "fmt " && available >= 16) {
      // Format tag 1 is integer PCM and the second field is the channel count.
      if (Read16(bytes, body) != 1 || Read16(bytes, body + 2) != 1) return std::nullopt;
      wave.sample_rate = static_cast<int>(Read32(bytes, body + 4));
      wave.bits = Read16(bytes, body + 14);
      if (wave.bits != 8 && wave.bits != 16) return std::nullopt;
      have_format = true;
    } else if (id == "data" && have_format) {
      if (wave.bits == 16) {
        // An odd last byte is dropped, as it is half a sample.
        for (std::size_t i = 0; i + 1 < available; i += 2) {
          wave.pcm16.push_back(static_cast<std::int16_t>(Read16(bytes, body + i)));
        }
      } else {
        wave.pcm8.assign(bytes.begin() + body, bytes.begin() + body + available);
      }
      return wave;
    }
    // Chunks are padded to even length: a 5-byte body at 20 puts the next header at 26.
    at = body + static_cast<std::size_t>(size) + (size & 1);
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> WaveFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".wav") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace speech_codec
