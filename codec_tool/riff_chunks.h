// Walking the chunks of a RIFF file on plain file access: finding the form,
// finding a chunk inside it, and reading bytes at 64-bit positions. Every
// size read from the file is checked against the file's length before it is
// used, and every step of a search moves strictly forward.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::uint16_t Read16(const std::uint8_t* bytes);
std::uint32_t Read32(const std::uint8_t* bytes);

// The length of the open file, or nothing when it cannot be told.
std::optional<std::uint64_t> SizeOf(std::FILE* file);
// Reads exactly size bytes at position; false on a short read.
bool ReadAt(std::FILE* file, std::uint64_t position, void* into, std::size_t size);

// A chunk found by a search: where its data starts and how long it claims to be.
struct Chunk {
  std::uint64_t dataStart;
  std::uint32_t size;
  std::uint64_t End() const { return dataStart + size + (size & 1u); }  // pad byte included
};

class ChunkReader {
 public:
  ChunkReader(std::FILE* file, std::uint64_t fileSize) : file_(file), fileSize_(fileSize) {}

  // Finds the "RIFF" chunk whose form type is the given one, from the start
  // of the file; the returned chunk's data starts after the form type.
  std::optional<Chunk> FindForm(const char* formType) const;

  // Finds the first chunk with the given identifier from position on, before
  // limit (the end of the enclosing form) and the end of the file.
  std::optional<Chunk> FindChunk(const char* id, std::uint64_t position, std::uint64_t limit) const;

  // True when the chunk's claimed data lies wholly inside the file.
  bool HoldsWhole(const Chunk& chunk) const { return chunk.dataStart + chunk.size <= fileSize_; }

 private:
  std::FILE* file_;
  std::uint64_t fileSize_;
};
