#pragma once
// Writes the TextListing of a string file pair: one line per present record.

#include "byte_stream.h"
#include "conversion_outcome.h"

namespace quillmend {

// Reads the IndexFile and the StringFile from their first bytes, both in one
// pass, and writes the lines to `textListing`. On an error the lines written
// so far stay in the listing.
ConversionOutcome ExportStringFile(ByteSource& indexFile, ByteSource& stringFile,
                                   ByteSink& textListing);

}  // namespace quillmend
