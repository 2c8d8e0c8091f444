// The name under which Voxpak writes the clip file of a wave file.
#pragma once

#include <string>
#include <string_view>

namespace quillmend {

// A name ending in ".wav", in any case, loses those four characters; every
// name then gets ".lh": radio1.wav -> radio1.lh, RADIO1.WAV -> RADIO1.lh,
// clip.wave -> clip.wave.lh, a -> a.lh.
std::string ExpectedClipName(std::string_view waveName);

}  // namespace quillmend
