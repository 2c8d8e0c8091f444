// Reads the corpus's wave files: RIFF WAVE, integer PCM, one channel,
// 16 bits, 8000 Hz. Anything else is refused with a message that says why.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace bench {

struct WaveParseResult {
  bool ok = false;
  std::string error;  // when !ok: what is wrong, without the file name
  std::vector<std::int16_t> samples;
};

// bytes: a whole wave file.
WaveParseResult ParseWave(std::span<const std::uint8_t> bytes);

// The file's error messages start with its path.
WaveParseResult ReadWaveFile(const std::filesystem::path& path);

}  // namespace bench
