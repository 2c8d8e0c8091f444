#include "wave_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "replacing_file.h"

namespace {

constexpr std::uint32_t kMinFormatSize = 14;  // the five compared fields
constexpr std::uint32_t kFullFormatSize = 18;
constexpr std::uint64_t kChunkHeaderSize = 8;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::uint16_t Read16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void Put16(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* bytes, std::uint32_t value) {
  Put16(bytes, value);
  Put16(bytes + 2, value >> 16);
}

bool SeekTo(std::FILE* file, std::uint64_t position) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::optional<std::uint64_t> SizeOf(std::FILE* file) {
#if defined(_WIN32)
  if (_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
  const long long size = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
  const off_t size = ftello(file);
#endif
  if (size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

bool ReadAt(std::FILE* file, std::uint64_t position, void* into, std::size_t size) {
  return SeekTo(file, position) && std::fread(into, 1, size, file) == size;
}

// A chunk found by a search: where its data starts and how long it claims to be.
struct Chunk {
  std::uint64_t dataStart;
  std::uint32_t size;
  std::uint64_t End() const { return dataStart + size + (size & 1u); }  // pad byte included
};

// Walks the chunks of a file or of a form. Positions are 64-bit, so no size
// field can make them wrap, and every step moves strictly forward.
class ChunkReader {
 public:
  ChunkReader(std::FILE* file, std::uint64_t fileSize) : file_(file), fileSize_(fileSize) {}

  std::uint64_t FileSize() const { return fileSize_; }

  // Finds the "RIFF" chunk whose form type is the given one, from the start
  // of the file; the returned chunk's data starts after the form type.
  std::optional<Chunk> FindForm(const char* formType) const {
    std::uint64_t position = 0;
    while (position + kChunkHeaderSize <= fileSize_) {
      const auto header = HeaderAt(position);
      if (!header) return std::nullopt;
      const Chunk chunk{position + kChunkHeaderSize, Read32(header->data() + 4)};
      std::array<char, 4> type{};
      if (std::memcmp(header->data(), "RIFF", 4) == 0 && chunk.size >= 4 &&
          ReadAt(file_, chunk.dataStart, type.data(), type.size()) &&
          std::memcmp(type.data(), formType, 4) == 0) {
        return Chunk{chunk.dataStart + 4, chunk.size - 4};
      }
      position = chunk.End();
    }
    return std::nullopt;
  }

  // Finds the first chunk with the given identifier from position on, before
  // limit (the end of the enclosing form) and the end of the file.
  std::optional<Chunk> FindChunk(const char* id, std::uint64_t position, std::uint64_t limit) const {
    while (position + kChunkHeaderSize <= limit && position + kChunkHeaderSize <= fileSize_) {
      const auto header = HeaderAt(position);
      if (!header) return std::nullopt;
      const Chunk chunk{position + kChunkHeaderSize, Read32(header->data() + 4)};
      if (std::memcmp(header->data(), id, 4) == 0) return chunk;
      position = chunk.End();
    }
    return std::nullopt;
  }

  // True when the chunk's claimed data lies wholly inside the file.
  bool HoldsWhole(const Chunk& chunk) const {
    return chunk.dataStart + chunk.size <= fileSize_;
  }

 private:
  std::optional<std::array<std::uint8_t, kChunkHeaderSize>> HeaderAt(std::uint64_t position) const {
    std::array<std::uint8_t, kChunkHeaderSize> header{};
    if (!ReadAt(file_, position, header.data(), header.size())) return std::nullopt;
    return header;
  }

  std::FILE* file_;
  std::uint64_t fileSize_;
};

std::string Describe(const char* format, const std::string& name) {
  const int length = std::snprintf(nullptr, 0, format, name.c_str());
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, name.c_str());
  return text;
}

bool MatchesReference(const std::uint8_t* record) {
  return Read16(record) == kReferenceFormat.formatTag &&
         Read16(record + 2) == kReferenceFormat.channels &&
         Read32(record + 4) == kReferenceFormat.samplesPerSecond &&
         Read32(record + 8) == kReferenceFormat.averageBytesPerSecond &&
         Read16(record + 12) == kReferenceFormat.blockAlign;
}

// A folder opens for reading on some systems and not on others; it is
// refused the same way everywhere. Asked of the open file rather than of the
// name, which also keeps the path classes and their locale machinery out of
// the program.
bool IsFolder(std::FILE* file) {
  struct stat status {};
  return fstat(fileno(file), &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR;
}

}  // namespace

int ReadWaveFile(const std::string& name, std::size_t maxSamples, WaveData& data,
                 std::string& message) {
  FileHandle file(std::fopen(name.c_str(), "rb"));
  if (!file || IsFolder(file.get())) {
    message = Describe("Failed to open file %s\n", name);
    return 0;
  }
  const auto fileSize = SizeOf(file.get());
  if (!fileSize) {
    message = Describe("Failed to open file %s\n", name);
    return 0;
  }
  const ChunkReader chunks(file.get(), *fileSize);

  const auto form = chunks.FindForm("WAVE");
  if (!form) {
    message = Describe("No WAVE in file %s\n", name);
    return 0;
  }
  const std::uint64_t formEnd = form->dataStart + form->size;

  const auto format = chunks.FindChunk("fmt ", form->dataStart, formEnd);
  if (!format) {
    message = Describe("Can't find fmt in file %s\n", name);
    return 0;
  }
  if (format->size < kMinFormatSize || format->size > kFullFormatSize) {
    char text[64];
    std::snprintf(text, sizeof text, " (%u != %u)\n", format->size, kFullFormatSize);
    message = Describe("Wave format size mismatch in %s", name) + text;
    return 0;
  }
  std::array<std::uint8_t, kFullFormatSize> record{};
  if (!chunks.HoldsWhole(*format) ||
      !ReadAt(file.get(), format->dataStart, record.data(), format->size)) {
    message = Describe("read error on format in file %s\n", name);
    return 0;
  }
  if (!MatchesReference(record.data())) {
    message = Describe("Waveformat mismatch in file %s\n", name);
    return 0;
  }

  const auto chunk = chunks.FindChunk("data", format->End(), formEnd);
  if (!chunk) {
    message = Describe("Can't find data in file %s\n", name);
    return 0;
  }
  // The size is checked against the file before anything is allocated, and
  // only the part that the caller takes is read.
  if (!chunks.HoldsWhole(*chunk)) {
    message = Describe("Error reading data in file %s\n", name);
    return 0;
  }
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(chunk->size, maxSamples));
  if (!ReadAt(file.get(), chunk->dataStart, bytes.data(), bytes.size())) {
    message = Describe("Error reading data in file %s\n", name);
    return 0;
  }
  data.samples = std::move(bytes);
  data.chunkSize = chunk->size;
  return 1;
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
