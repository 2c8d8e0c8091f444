// The one way Quillmend shows a message: a box owned by the frame window
// (mainWindow) with only an OK button, so that every box looks the same.
#pragma once

// An error: error icon, caption "Error" unless another one is named.
void ShowError(const char* text, const char* caption = "Error");

// The result of a finished job: information icon and a caption of its own.
void ShowInformation(const char* text, const char* caption);

// A word while a batch runs, with the information icon: shown from a thread
// of its own and owned by no window, so that the batch goes on while the box
// is up. One such box at a time; a second one is not shown.
void ShowNoticeAside(const char* text, const char* caption);
