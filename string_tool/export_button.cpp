#include "button_handlers.h"

#include "conversion_runs.h"
#include "program_state.h"
#include "show_outcome.h"

// Opens the pair and the listing into the program-wide streams, writes the
// listing, closes the streams and shows the summary or the first error.
void ExportStringFileButton() {
  ShowOutcome(quillmend::RunStringFileExport({stringFilePath, indexFilePath, textFilePath}));
}
