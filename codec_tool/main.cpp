// Voxpak: compresses 8 kHz 16-bit mono speech wave files into clip files
// (voxpak -c file.wav ...) and expands clip files into wave files
// (voxpak [-e] file.lh ...). Messages go to the standard error stream.
#include <cstdio>
#include <span>

#include "voxpak.h"

int main(int argc, char** argv) {
  return RunVoxpak(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0), stderr);
}
