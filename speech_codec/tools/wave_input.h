// Reads the 16-bit mono PCM samples of a wave file, for the training tool,
// the quality probe and the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace speech_codec {

struct WaveSamples {
  int sample_rate = 0;
  int bits = 0;
  std::vector<std::int16_t> pcm16;   // for 16-bit files
  std::vector<std::uint8_t> pcm8;    // for 8-bit files
};

// nullopt when the file cannot be read or is not mono PCM of 8 or 16 bits.
std::optional<WaveSamples> ReadWave(const std::filesystem::path& path);

// The sorted wave files of a folder.
std::vector<std::filesystem::path> WaveFilesIn(const std::filesystem::path& folder);

}  // namespace speech_codec
