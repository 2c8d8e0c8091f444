// Wave files for the batch's tests, built in memory.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace batch_test {

inline void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// A PCM wave file with the given format around the data bytes.
inline std::string WaveFile(std::uint32_t sampleRate, std::uint16_t bitsPerSample,
                            const std::string& data) {
  const std::uint16_t blockAlign = bitsPerSample / 8;
  std::string bytes = "RIFF";
  PutLittleEndian(bytes, static_cast<std::uint32_t>(36 + data.size()), 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2);  // integer PCM
  PutLittleEndian(bytes, 1, 2);  // one channel
  PutLittleEndian(bytes, sampleRate, 4);
  PutLittleEndian(bytes, sampleRate * blockAlign, 4);
  PutLittleEndian(bytes, blockAlign, 2);
  PutLittleEndian(bytes, bitsPerSample, 2);
  bytes += "data";
  PutLittleEndian(bytes, static_cast<std::uint32_t>(data.size()), 4);
  return bytes + data;
}

// A wave in the one format Voxpak compresses (16-bit mono at 8000 Hz): a
// voiced sound whose pitch and loudness change with the seed.
inline std::string ReferenceWave(int seed, int milliseconds = 600) {
  const int samples = 8 * milliseconds;
  const double pitchHz = 110.0 + 17.0 * (seed % 7);
  std::string data;
  for (int n = 0; n < samples; ++n) {
    const double t = n / 8000.0;
    const double envelope = std::sin(3.14159265358979 * n / samples);
    double value = 0;
    for (int harmonic = 1; harmonic <= 12; ++harmonic) {
      value += std::sin(2 * 3.14159265358979 * pitchHz * harmonic * t) / harmonic;
    }
    const auto sample = static_cast<std::int16_t>(6000.0 * envelope * value);
    PutLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
  }
  return WaveFile(8000, 16, data);
}

// A wave that Voxpak refuses: 8-bit at 22050 Hz.
inline std::string OtherFormatWave() { return WaveFile(22050, 8, std::string(4410, '\x80')); }

}  // namespace batch_test
