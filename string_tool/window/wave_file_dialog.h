// The multi-select file dialog in which the user chooses a batch's wave files.
#pragma once

#include <optional>

#include "wave_selection.h"

// Opens in rememberedFolder. Nothing when no file was chosen; a failure of
// the dialog itself, a cut selection or a name that Windows would change has
// then been shown as an error.
std::optional<quillmend::WaveSelection> SelectWaveFiles();
