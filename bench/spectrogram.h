// A picture of where the noise lies: the spectrograms of a few 22050 Hz
// signals of one clip, stacked top to bottom (0 Hz at the bottom of each,
// 11025 Hz at the top, 0 to -100 dB of a full-scale sine from white to
// black), written as an 8-bit greyscale PNG file.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace bench {

// signals: on the 16-bit scale at 22050 Hz. Returns false when the file
// cannot be written.
bool WriteSpectrogramPng(const std::filesystem::path& path, const std::vector<std::span<const double>>& signals);

}  // namespace bench
