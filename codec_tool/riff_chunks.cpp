/*
 * Walks a RIFF file from one 8-byte chunk header to the next, skipping chunk data by its stated
 * size. FindForm yields the bounds inside which FindChunk can then search, and both return nothing
 * once the walk runs out or a header read fails. ReadAt seeks before it reads, so calls may come
 * in any order, though they all move the one position of the shared FILE.
 */
#include "riff_chunks.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint64_t kChunkHeaderSize = 8;

bool SeekTo(std::FILE* file, std::uint64_t position) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::optional<std::array<std::uint8_t, kChunkHeaderSize>> HeaderAt(std::FILE* file,
                                                                   std::uint64_t position) {
  std::array<std::uint8_t, kChunkHeaderSize> header{};
  if (!ReadAt(file, position, header.data(), header.size())) return std::nullopt;
  return header;
}

}  // namespace

std::uint16_t Read16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* bytes) {
  // Widening before the shift matters: a top byte of 0x80 or more would otherwise reach the sign
  // bit of an int.
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::optional<std::uint64_t> SizeOf(std::FILE* file) {
#if defined(_WIN32)
  if (_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
  const long long size = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
  const off_t size = ftello(file);
#endif
  // A failed tell gives -1, which the cast would turn into a huge length.
  if (size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

bool ReadAt(std::FILE* file, std::uint64_t position, void* into, std::size_t size) {
  return SeekTo(file, position) && std::fread(into, 1, size, file) == size;
}

std::optional<Chunk> ChunkReader::FindForm(const char* formType) const {
  std::uint64_t position = 0;
  while (position + kChunkHeaderSize <= fileSize_) {
    const auto header = HeaderAt(file_, position);
    if (!header) return std::nullopt;
    const Chunk chunk{position + kChunkHeaderSize, Read32(header->data() + 4)};
    std::array<char, 4> type{};
    // Requiring 4 bytes keeps size - 4 below from wrapping round.
    if (std::memcmp(header->data(), "RIFF", 4) == 0 && chunk.size >= 4 &&
        ReadAt(file_, chunk.dataStart, type.data(), type.size()) &&
        std::memcmp(type.data(), formType, 4) == 0) {
      return Chunk{chunk.dataStart + 4, chunk.size - 4};
    }
    // From position 0, a size of 5 leads to 8 + 5 + 1 = 14; even an empty chunk advances 8 bytes.
    position = chunk.End();
  }
  return std::nullopt;
}

std::optional<Chunk> ChunkReader::FindChunk(const char* id, std::uint64_t position,
                                            std::uint64_t limit) const {
  while (position + kChunkHeaderSize <= limit && position + kChunkHeaderSize <= fileSize_) {
    const auto header = HeaderAt(file_, position);
    if (!header) return std::nullopt;
    const Chunk chunk{position + kChunkHeaderSize, Read32(header->data() + 4)};
    // The size is returned as claimed, so callers test it with HoldsWhole before reading.
    if (std::memcmp(header->data(), id, 4) == 0) return chunk;
    position = chunk.End();
  }
  return std::nullopt;
}
