// The one way Quillmend shows a message: a box owned by the frame window
// (mainWindow) with only an OK button, so that every box looks the same.
#pragma once

// An error: error icon, caption "Error" unless another one is named.
void ShowError(const char* text, const char* caption = "Error");

// The result of a finished job: information icon and a caption of its own.
void ShowInformation(const char* text, const char* caption);
