// The open-file dialog for a string file or a text listing (command
// IDM_PICK_FILE of the frame window).
#pragma once

// Shows the dialog for pickKind, starting in the remembered folder. Returns 1
// with pickedPath set to the chosen full path, and that path's folder
// remembered; returns 0 when no file was chosen, or the one chosen has a name
// that Windows would change, after telling the user why unless the choice
// was cancelled.
int PickFile();
