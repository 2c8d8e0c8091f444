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

// A mono wave file with the given format around the data bytes (format
// tag 1: integer PCM).
inline std::string WaveFile(std::uint32_t sampleRate, std::uint16_t bitsPerSample,
                            const std::string& data, std::uint16_t formatTag = 1) {
  const std::uint16_t blockAlign = bitsPerSample < 8 ? 1 : bitsPerSample / 8;
  std::string bytes = "RIFF";
  PutLittleEndian(bytes, static_cast<std::uint32_t>(36 + data.size()), 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, formatTag, 2);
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

// A wave that Voxpak refuses, even when asked to convert: IMA ADPCM.
inline std::string OtherFormatWave() { return WaveFile(22050, 4, std::string(2048, '\x00'), 0x11); }

// A wave that Voxpak takes only converted: 8-bit at 22050 Hz, a tone.
inline std::string ConvertibleWave() {
  std::string data;
  for (int n = 0; n < 4410; ++n) data += static_cast<char>(128 + std::lround(60.0 * std::sin(n * 0.1)));
  return WaveFile(22050, 8, data);
}

}  // namespace batch_test
