#pragma once
// The whole of each convert button apart from showing the outcome: open the
// three files into the program-wide streams in their fixed order, convert,
// close the streams, and for the import put the new pair in place.

#include <functional>
#include <string>

#include "conversion_outcome.h"
#include "listing_questions.h"

namespace quillmend {

struct ConversionPaths {
  const std::string& stringFile;
  const std::string& indexFile;
  const std::string& textFile;
};

// Asked once the new listing is complete, when a Text file already stands at
// its path with other bytes: true replaces that file, false keeps it and ends
// the export with a Declined outcome and nothing changed. It gets the Text
// file's path. The dialog asks the user; a command line answers from an
// option such as --force.
using ReplaceQuestion = std::function<bool(const std::string& textFilePath)>;

// Writes the TextListing of the pair beside the Text file and puts it in
// place only when it is complete (and, over another listing, when the
// question allows), so that a failure leaves the earlier Text file, or none.
// A Text file that is the wch or idx file itself is refused. A stream that an
// earlier run left open is closed first; all three are closed, and nullptr,
// on return.
ConversionOutcome RunStringFileExport(const ConversionPaths& paths, const ReplaceQuestion& mayReplace);

// Builds a new pair from the TextListing beside the old one and replaces the
// old pair only once both new files are complete; on any failure the old pair
// is left as it was. Streams are handled as by RunStringFileExport.
// The questions are asked before anything is written (see ListingQuestions).
ConversionOutcome RunTextListingImport(const ConversionPaths& paths,
                                       const ListingQuestions& questions = {});

// Both runs first complete or undo an import into the pair that an earlier
// run left interrupted between its renames, and say so in the outcome's
// notice; when it cannot be put right they stop with an error and change
// nothing. This does only that, for a pair that the user has just chosen:
// Declined when there was nothing to put right, else the notice as the
// text of an Information outcome, or the error.
ConversionOutcome MendInterruptedImport(const std::string& stringFile, const std::string& indexFile);

}  // namespace quillmend
