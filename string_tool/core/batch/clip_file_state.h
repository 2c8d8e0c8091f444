// What a clip file looks like before and after a Voxpak run, to tell a clip
// that the run wrote from one left by an earlier batch.
//
// Voxpak writes a clip beside its target and renames it over the target, so
// a run that writes a clip gives it a new file identity and a new last-write
// time, even when the bytes are the same as before. The identity catches a
// rewrite within one tick of the file system's clock; the time and size catch
// a writer that rewrites the file in place.
#pragma once

#include <cstdint>
#include <string>

namespace quillmend {

struct ClipFileState {
  bool readable = false;  // it is a file and opens for reading
  std::uint64_t size = 0;
  std::uint64_t lastWriteTime = 0;  // in the platform's own ticks
  std::uint64_t volume = 0;         // with fileId: which file this is
  std::uint64_t fileId = 0;

  bool operator==(const ClipFileState&) const = default;
};

// Everything is zero for a path that doesn't open for reading as a file.
ClipFileState ReadClipFileState(const std::string& path);

// The run in between wrote the clip: it is readable now and is not the
// file that was there before.
bool WrittenBetween(const ClipFileState& before, const ClipFileState& after);

}  // namespace quillmend
