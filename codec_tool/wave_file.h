// RIFF WAVE files: reading the samples of a file in the one format that the
// codec is fed, and writing expanded samples with a fixed 22050 Hz 8-bit header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "riff_chunks.h"

// The five format fields that the reader compares; bits per sample and the
// extra size are not compared.
struct WaveFormat {
  std::uint16_t formatTag;
  std::uint16_t channels;
  std::uint32_t samplesPerSecond;
  std::uint32_t averageBytesPerSecond;
  std::uint16_t blockAlign;
};

inline constexpr WaveFormat kReferenceFormat{1, 1, 8000, 16000, 2};
// Written on every expanded file, followed by 8 bits per sample and no extra bytes.
inline constexpr WaveFormat kExpandedFormat{1, 1, 22050, 22050, 1};
inline constexpr std::uint16_t kExpandedBitsPerSample = 8;

// The samples that the reader hands over: the first bytes of the "data"
// chunk, no more than the caller asked for, and the size of the whole chunk.
struct WaveData {
  std::vector<std::uint8_t> samples;
  std::uint32_t chunkSize = 0;
};

// Reads the "data" chunk of a wave file in the reference format, keeping at
// most its first maxSamples bytes: a chunk of any size costs no more memory
// than that. The whole chunk must still lie inside the file. Returns 1 and
// fills data; returns 0 and sets message to the one line that describes the
// failure (its line end included).
int ReadWaveFile(const std::string& name, std::size_t maxSamples, WaveData& data,
                 std::string& message);

// A wave file opened for reading, with its "WAVE" form and "fmt " chunk found.
struct OpenedWave {
  FileHandle file;
  std::uint64_t fileSize;
  Chunk form;
  Chunk format;

  ChunkReader Chunks() const { return ChunkReader(file.get(), fileSize); }
  std::uint64_t FormEnd() const { return form.dataStart + form.size; }
};

// Opens the file and finds its form and format chunk; on failure returns
// nothing and sets message to the line that says what is missing.
std::optional<OpenedWave> OpenWave(const std::string& name, std::string& message);

// True when the "fmt " chunk's first size bytes are a record that
// ReadWaveFile takes: 14 to 18 bytes whose five compared fields match.
bool MatchesReference(const std::uint8_t* record, std::uint32_t size);

// The text of a message whose format has one %s, filled with name.
std::string MessageFor(const char* format, const std::string& name);

// True when the file begins as a RIFF WAVE file does, whatever its name.
bool BeginsAsWaveFile(const std::string& name);

// What stands at the name that an expanded wave is to take, since expanding
// replaces only a wave that expanding could have written (22050 Hz 8-bit
// mono) and keeps anything else, a recording above all. Nothing when no file
// can be read there or it is such a wave; otherwise the words for what it
// holds: "a recording (8000 Hz, 1 channel, 16 bits)", "not a wave file".
std::optional<std::string> WhatExpandingWouldReplace(const std::string& name);

// Writes a wave file with the expanded format's header around the given
// bytes. Returns 1 when the whole file was written; 0 on any failure, in
// which case nothing is left under the name and an earlier file of that name
// is kept as it was.
int WriteWaveFile(const std::string& name, const std::uint8_t* samples, std::uint32_t length);
