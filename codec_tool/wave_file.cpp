#include "wave_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>

#include "replacing_file.h"
#include "riff_chunks.h"
#include "wave_format.h"

namespace {

constexpr std::uint32_t kMinFormatSize = 14;  // the five compared fields
constexpr std::uint32_t kFullFormatSize = 18;

void Put16(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* bytes, std::uint32_t value) {
  Put16(bytes, value);
  Put16(bytes + 2, value >> 16);
}

}  // namespace

bool MatchesReference(const std::uint8_t* record, std::uint32_t size) {
  return size >= kMinFormatSize && size <= kFullFormatSize && Read16(record) == kReferenceFormat.formatTag &&
         Read16(record + 2) == kReferenceFormat.channels &&
         Read32(record + 4) == kReferenceFormat.samplesPerSecond &&
         Read32(record + 8) == kReferenceFormat.averageBytesPerSecond &&
         Read16(record + 12) == kReferenceFormat.blockAlign;
}

namespace {

// A folder opens for reading on some systems and not on others; it is
// refused the same way everywhere. Asked of the open file rather than of the
// name, which also keeps the path classes and their locale machinery out of
// the program.
bool IsFolder(std::FILE* file) {
  struct stat status {};
  return fstat(fileno(file), &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR;
}

}  // namespace

std::string MessageFor(const char* format, const std::string& name) {
  const int length = std::snprintf(nullptr, 0, format, name.c_str());
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, name.c_str());
  return text;
}

std::optional<OpenedWave> OpenWave(const std::string& name, std::string& message) {
  FileHandle file(std::fopen(name.c_str(), "rb"));
  const auto fileSize = file && !IsFolder(file.get()) ? SizeOf(file.get()) : std::nullopt;
  if (!fileSize) {
    message = MessageFor("Failed to open file %s\n", name);
    return std::nullopt;
  }
  const ChunkReader chunks(file.get(), *fileSize);
  const auto form = chunks.FindForm("WAVE");
  if (!form) {
    message = MessageFor("No WAVE in file %s\n", name);
    return std::nullopt;
  }
  const auto format = chunks.FindChunk("fmt ", form->dataStart, form->dataStart + form->size);
  if (!format) {
    message = MessageFor("Can't find fmt in file %s\n", name);
    return std::nullopt;
  }
  return OpenedWave{std::move(file), *fileSize, *form, *format};
}

namespace {

// The format record of an opened wave, as far as it can be read.
std::optional<WaveFormatRecord> FormatOf(const OpenedWave& wave) {
  constexpr std::uint32_t kLongestDescribed = 40;  // an extensible record
  std::array<std::uint8_t, kLongestDescribed> record{};
  const std::uint32_t size = std::min(wave.format.size, kLongestDescribed);
  if (!wave.Chunks().HoldsWhole(wave.format) || !ReadAt(wave.file.get(), wave.format.dataStart, record.data(), size)) {
    return std::nullopt;
  }
  return ParseFormatRecord(record.data(), size);
}

// The line that says what a refused file holds beside what Voxpak takes;
// empty when the format record cannot be read or says no more than the
// taken one.
std::string WhatItHolds(const OpenedWave& wave, const std::string& name) {
  const auto format = FormatOf(wave);
  if (!format) return "";
  const std::string taken = "8000 Hz, 1 channel, 16 bits";
  const std::string held = DescribeFormat(*format);
  // A short record that says no more than the taken format leaves nothing to add.
  if (taken.compare(0, held.size(), held) == 0) return "";
  return name + " is " + held + "; Voxpak compresses " + taken + ".\n";
}

}  // namespace

int ReadWaveFile(const std::string& name, std::size_t maxSamples, WaveData& data,
                 std::string& message) {
  auto opened = OpenWave(name, message);
  if (!opened) return 0;
  std::FILE* const file = opened->file.get();
  const ChunkReader chunks = opened->Chunks();
  const std::uint64_t formEnd = opened->FormEnd();
  const Chunk* const format = &opened->format;
  if (format->size < kMinFormatSize || format->size > kFullFormatSize) {
    char text[64];
    std::snprintf(text, sizeof text, " (%u != %u)\n", format->size, kFullFormatSize);
    message = MessageFor("Wave format size mismatch in %s", name) + text + WhatItHolds(*opened, name);
    return 0;
  }
  std::array<std::uint8_t, kFullFormatSize> record{};
  if (!chunks.HoldsWhole(*format) ||
      !ReadAt(file, format->dataStart, record.data(), format->size)) {
    message = MessageFor("read error on format in file %s\n", name);
    return 0;
  }
  if (!MatchesReference(record.data(), format->size)) {
    message = MessageFor("Waveformat mismatch in file %s\n", name) + WhatItHolds(*opened, name);
    return 0;
  }

  const auto chunk = chunks.FindChunk("data", format->End(), formEnd);
  if (!chunk) {
    message = MessageFor("Can't find data in file %s\n", name);
    return 0;
  }
  // The size is checked against the file before anything is allocated, and
  // only the part that the caller takes is read.
  if (!chunks.HoldsWhole(*chunk)) {
    message = MessageFor("Error reading data in file %s\n", name);
    return 0;
  }
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(chunk->size, maxSamples));
  if (!ReadAt(file, chunk->dataStart, bytes.data(), bytes.size())) {
    message = MessageFor("Error reading data in file %s\n", name);
    return 0;
  }
  data.samples = std::move(bytes);
  data.chunkSize = chunk->size;
  return 1;
}

bool BeginsAsWaveFile(const std::string& name) {
  const FileHandle file(std::fopen(name.c_str(), "rb"));
  std::array<char, 12> start{};
  return file && !IsFolder(file.get()) && std::fread(start.data(), 1, start.size(), file.get()) == start.size() &&
         std::memcmp(start.data(), "RIFF", 4) == 0 && std::memcmp(start.data() + 8, "WAVE", 4) == 0;
}

std::optional<std::string> WhatExpandingWouldReplace(const std::string& name) {
  {
    const FileHandle file(std::fopen(name.c_str(), "rb"));
    if (!file || IsFolder(file.get())) return std::nullopt;
  }
  std::string ignored;
  const auto wave = OpenWave(name, ignored);
  const auto format = wave ? FormatOf(*wave) : std::nullopt;
  if (!format) return "not a wave file";
  if (format->formatTag == kExpandedFormat.formatTag && format->channels == kExpandedFormat.channels &&
      format->samplesPerSecond == kExpandedFormat.samplesPerSecond &&
      format->averageBytesPerSecond == kExpandedFormat.averageBytesPerSecond &&
      format->blockAlign == kExpandedFormat.blockAlign && format->bitsPerSample == kExpandedBitsPerSample) {
    return std::nullopt;
  }
  return "a recording (" + DescribeFormat(*format) + ")";
}

int WriteWaveFile(const std::string& name, const std::uint8_t* samples, std::uint32_t length) {
  const std::uint32_t pad = length & 1u;
  // The whole file is at most 46 + 0xFFFFFFFF + 1 bytes; the form size must
  // still fit its 32-bit field.
  if (length > 0xFFFFFFFFu - 38u - pad) return 0;

  std::array<std::uint8_t, 46> header{};
  std::memcpy(header.data(), "RIFF", 4);
  Put32(header.data() + 4, 38 + length + pad);
  std::memcpy(header.data() + 8, "WAVE", 4);
  std::memcpy(header.data() + 12, "fmt ", 4);
  Put32(header.data() + 16, kFullFormatSize);
  Put16(header.data() + 20, kExpandedFormat.formatTag);
  Put16(header.data() + 22, kExpandedFormat.channels);
  Put32(header.data() + 24, kExpandedFormat.samplesPerSecond);
  Put32(header.data() + 28, kExpandedFormat.averageBytesPerSecond);
  Put16(header.data() + 32, kExpandedFormat.blockAlign);
  Put16(header.data() + 34, kExpandedBitsPerSample);
  Put16(header.data() + 36, 0);
  std::memcpy(header.data() + 38, "data", 4);
  Put32(header.data() + 42, length);

  ReplacingFile file(name);
  if (!file.Open()) return 0;
  file.Write(header.data(), header.size());
  file.Write(samples, length);
  const std::uint8_t padByte = 0;
  file.Write(&padByte, pad);
  return file.Commit() ? 1 : 0;
}
