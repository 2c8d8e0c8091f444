// Where Voxpak writes its output: beside the input, with the extension
// replaced when the input carries the expected one, appended otherwise.
#pragma once

#include <string>
#include <string_view>

enum class Mode { kExpand, kCompress };

// compress: "x.wav" (any case) gives "x.lh", anything else gets ".lh" appended;
// expand: "x.lh" (any case) gives "x.wav", anything else gets ".wav" appended.
std::string OutputName(std::string_view inputName, Mode mode);

// True when name ends in extension, ignoring the case of ASCII letters.
bool HasExtension(std::string_view name, std::string_view extension);
