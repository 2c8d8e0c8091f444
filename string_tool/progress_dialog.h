// The progress window of a batch (dialog IDD_PROGRESS): how many of the
// batch's Voxpak runs are done. It lives in progressDialog from the first
// run to the summary.
#pragma once

// Creates the window unless it exists, shows it with a bar for runCount runs
// and draws it at once.
void OpenProgressDialog(int runCount);

// After run runsDone ended: the label, the count and the bar, drawn at once.
void ShowRunsDone(int runsDone);

// Destroys the window and forgets it.
void CloseProgressDialog();
