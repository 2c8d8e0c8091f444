#include "button_handlers.h"

#include "conversion_runs.h"
#include "program_state.h"
#include "show_outcome.h"

// Builds a new pair from the listing beside the old one, puts it in place
// once it is complete, closes the streams and shows the summary or the first
// error; on an error the old pair stays as it was.
void ImportTextListingButton() {
  ShowOutcome(quillmend::RunTextListingImport({stringFilePath, indexFilePath, textFilePath}));
}
