// Any file given to the wave readers, strict and converting: no crash, no
// undefined behaviour, and a success hands over no more bytes than the file
// holds or than were asked for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "wave_conversion.h"
#include "wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string name = "/tmp/fuzz_read_wave_file." + std::to_string(getpid()) + ".wav";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  WaveData wave;
  std::string message;
  const int result = ReadWaveFile(name, 80960, wave, message);
  if (result == 1 && (wave.samples.size() > size || wave.samples.size() > wave.chunkSize)) std::abort();
  if (result == 1 && wave.samples.size() != std::min<std::size_t>(wave.chunkSize, 80960)) std::abort();
  if (result != 1 && message.empty()) std::abort();

  // Converted samples come in whole 16-bit samples, never past the limit or
  // the count of the whole conversion.
  ConvertedWave converted;
  std::string convertMessage;
  const int convertResult = ReadConvertedWaveFile(name, 80960, converted, convertMessage);
  if (convertResult == 1 && (converted.samples.size() > 80960 || converted.samples.size() > converted.convertedSize)) {
    std::abort();
  }
  if (convertResult == 1 && !converted.convertedFrom.empty() && converted.samples.size() % 2 != 0) std::abort();
  if (convertResult != 1 && convertMessage.empty()) std::abort();
  // What the strict reader takes, the converting one takes unchanged.
  if (result == 1 && (convertResult != 1 || converted.samples != wave.samples)) std::abort();
  return 0;
}
