#pragma once
// The whole of each convert button apart from showing the outcome: open the
// three files into the program-wide streams in their fixed order, convert,
// close the streams, and for the import put the new pair in place.

#include <string>

#include "conversion_outcome.h"

namespace quillmend {

struct ConversionPaths {
  const std::string& stringFile;
  const std::string& indexFile;
  const std::string& textFile;
};

// Writes the TextListing of the pair. A stream that an earlier run left open
// is closed first; all three are closed, and nullptr, on return.
ConversionOutcome RunStringFileExport(const ConversionPaths& paths);

// Builds a new pair from the TextListing beside the old one and replaces the
// old pair only once both new files are complete; on any failure the old pair
// is left as it was. Streams are handled as by RunStringFileExport.
ConversionOutcome RunTextListingImport(const ConversionPaths& paths);

}  // namespace quillmend
