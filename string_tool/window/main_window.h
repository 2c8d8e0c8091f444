// The frame window of class "MainWindow" that holds the QuillmendDialog.
#pragma once

// Registers the class, creates and shows the frame, creates the dialog inside
// it and fits the frame around the dialog. Returns false when the program
// can't start; mainWindow and mainDialog are set otherwise.
bool CreateMainWindow();

// Puts the frame at 300, 200 on the screen with a size that fits the dialog.
void FitMainWindow();
