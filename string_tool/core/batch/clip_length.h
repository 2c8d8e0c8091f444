// Whether a clip file holds all of its wave. Voxpak compresses at most the
// first 80960 data bytes of a wave (5.06 s at 8000 Hz, 16 bits) and records
// the wave's whole data length as the clip header's first count, so the
// header tells a shortened clip from a whole one.
#pragma once

#include <cstdint>
#include <string>

namespace quillmend {

inline constexpr std::uint32_t kLongestCompressedWaveBytes = 80960;

// True when the clip's header says that its wave held more data bytes than
// were compressed; false for a whole clip and for a file that is not a clip
// (too short for a header, or not as long as its header says).
bool ClipWasShortened(const std::string& clipPath);

}  // namespace quillmend
