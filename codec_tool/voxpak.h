// Voxpak's main flow: options, then one conversion per file name.
#pragma once

#include <cstdio>
#include <span>

// Runs Voxpak over its arguments (the program name excluded), writing every
// message to messages. Returns the exit status: 0 when every file was
// converted, 1 when a conversion failed or a condition stopped the run.
int RunVoxpak(std::span<const char* const> arguments, std::FILE* messages);
