// Where a batch finds voxpak.exe: in the folder that was current when the
// program started, else beside quillmend.exe (a shortcut may start the
// program in another folder).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The folder holding voxpak.exe, ending in "\"; nothing when neither folder
// holds it. `lookedAt` gets the paths tried, in order.
std::optional<std::string> FindVoxpakFolder(std::vector<std::string>& lookedAt);
