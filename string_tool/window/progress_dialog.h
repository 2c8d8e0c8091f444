// The progress window of a batch (dialog IDD_PROGRESS): the file being
// compressed with its place in the batch ("7 of 200"), how many runs are
// done, and a Cancel button. It lives in progressDialog from the first run
// to the summary.
#pragma once

#include <string>

// Creates the window unless it exists, shows it with a bar for runCount runs
// and draws it at once.
void OpenProgressDialog(int runCount);

// A run of the file `name`, number `number` of `total`, has started.
void ShowFileStarted(const std::string& name, int number, int total);

// After run runsDone ended: the label, the count and the bar, drawn at once.
void ShowRunsDone(int runsDone);

// Whether Cancel (or the close box, or Esc) was pressed since the window opened.
bool CancelRequested();

// Handles the messages waiting while runs last: the progress window takes
// its input and every window is painted; input for the rest of the program
// is dropped, so that nothing else starts during the batch.
void HandleMessagesDuringBatch();

// Destroys the window and forgets it.
void CloseProgressDialog();
