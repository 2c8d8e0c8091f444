// Whether Voxpak runs in a console window of its own, as it does when it is
// started from the desktop (double-clicked, or files dropped on its icon),
// and keeping that window open until its text has been read.
#pragma once

#include <cstdio>

// True on Windows when Voxpak is the only program in its console and reads
// from it; always false elsewhere.
bool RunsInItsOwnConsole();

// Names the window "Voxpak" instead of the program's path.
void TitleTheConsole();

// Asks for Enter on messages and waits for it (or for the end of the input).
void WaitForEnter(std::FILE* messages);
