// The export and import from the command line: the same runs as the two
// convert buttons, with their outcome turned into the command's output.
#pragma once

#include <optional>
#include <string>

#include "command_outcome.h"
#include "listing_questions.h"

namespace quillmend::cli {

// Writes the text listing of the string file and its index file (the index
// path follows from the string file's by the usual rule). A listing that
// already exists with other bytes is replaced only when forced; otherwise it
// is kept and the export fails, having changed nothing.
CommandOutcome ExportCommand(const std::string& stringFile, const std::string& textListing, bool force);

// Builds a new string file pair from the text listing. A listing saved as
// UTF-8 is taken as the encoding says, and refused without one; a listing
// that holds the replacement character is refused unless forced. A refused
// import changes nothing.
CommandOutcome ImportCommand(const std::string& textListing, const std::string& stringFile, bool force,
                             std::optional<Utf8Answer> encoding);

}  // namespace quillmend::cli
