// The converting wave reader: takes any uncompressed PCM wave (1 to 192000
// Hz, 1 to 8 channels, 8-bit unsigned, 16-, 24- or 32-bit integer or 32-bit
// float samples, plain or extensible header) and gives the samples that the
// codec is fed: 8000 Hz, 16-bit, mono, rounded to nearest. A wave that the
// strict reader takes is read by it, unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wave_file.h"

struct ConvertedWave {
  // At most the caller's limit of the converted samples (16-bit little-endian).
  std::vector<std::uint8_t> samples;
  // Bytes that the whole recording converts to; the largest even 32-bit
  // count when it would be more.
  std::uint32_t convertedSize = 0;
  // The source format, when the file had to be converted at all.
  std::string convertedFrom;
  // Samples went past full scale and were limited to the 16-bit range.
  bool limited = false;
};

// Reads and converts at most the part of the recording that gives maxBytes
// converted bytes: a recording of any length costs no more than that. Every
// size in the header is checked against the file first. Returns 1 and
// fills wave; returns 0 and sets message to the lines that describe the
// failure (line ends included).
int ReadConvertedWaveFile(const std::string& name, std::size_t maxBytes, ConvertedWave& wave,
                          std::string& message);
