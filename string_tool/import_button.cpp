#include "button_handlers.h"

// Filled by the string file conversion work.
void ImportTextListingButton() {}
