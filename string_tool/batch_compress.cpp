#include "button_handlers.h"

// Filled by the batch compression work.
int BatchCompress() { return 0; }
