// Voxpak's main flow: options, then one conversion per file name.
#pragma once

#include <cstdio>
#include <span>

// How Voxpak was started: from a prompt, a script or a program, or from the
// desktop (double-clicked, or files dropped on it), where nobody can give it
// options and its console window closes when it ends.
enum class Start { kCommandLine, kDesktop };

// Runs Voxpak over its arguments (the program name excluded), writing every
// message to messages. Returns the exit status: 0 when every file was
// converted, 1 when a conversion failed or a condition stopped the run.
// Started from the desktop without options, it compresses each file that is
// a wave, converting it to the codec's format, and expands each clip, going
// on past a file that fails; it says what it wrote, and without file names
// what it is for.
int RunVoxpak(std::span<const char* const> arguments, std::FILE* messages, Start start = Start::kCommandLine);
