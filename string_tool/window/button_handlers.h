// The work behind the dialog's convert and batch buttons.
#pragma once

#include "wave_selection.h"

// "*.wch ====>> Text" (IDC_EXPORT_STRING_FILE): writes the text listing of the
// chosen string file pair.
void ExportStringFileButton();

// "Text ====>> *.wch" (IDC_IMPORT_TEXT_LISTING): builds the string file pair
// from the chosen text listing.
void ImportTextListingButton();

// "*.wav -> *.lh" (IDC_BATCH_COMPRESS): compresses the wave files the user
// selects, one Voxpak run each. Returns 0 when no file was selected, 1 after a
// batch.
int BatchCompress();

// Compresses exactly the wave files of the selection, as the batch button
// does once they are chosen; its folder becomes the wave dialog's next start.
void CompressWaveFiles(const quillmend::WaveSelection& selection);
