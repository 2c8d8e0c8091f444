// Any file given to the wave reader: no crash, no undefined behaviour, and a
// success hands over no more bytes than the file holds or than were asked for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
  return 0;
}
