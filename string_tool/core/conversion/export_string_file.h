#pragma once
// Writes the TextListing of a string file pair: one line per present record.

#include "byte_stream.h"
#include "conversion_outcome.h"

namespace quillmend {

// Reads the IndexFile and the StringFile from their first bytes, both in one
// pass, and writes the lines to `textListing`: one per record with a text,
// and a line with no text where the import would otherwise give back a
// record without text as another kind or lose the last records. The summary
// names what the listing cannot carry; a text holding a line break is
// refused. On an error the lines written so far stay in the listing.
ConversionOutcome ExportStringFile(ByteSource& indexFile, ByteSource& stringFile,
                                   ByteSink& textListing);

}  // namespace quillmend
