// Files dropped on the frame window: a string file or its index, a text
// listing, or wave files to compress, as if chosen through the buttons.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Uses the dropped files or says why not; the drop is finished either way.
void OnDropFiles(HDROP drop);
