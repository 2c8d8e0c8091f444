#pragma once
// Builds a string file pair from a TextListing.

#include "byte_stream.h"
#include "conversion_outcome.h"
#include "listing_questions.h"

namespace quillmend {

// Reads the listing line by line and writes each text to `stringFile` and its
// offsets to `indexFile` as it goes; the record count, known only at the end,
// is written over a placeholder at the start of `indexFile`. On an error the
// sinks hold a partial pair, which the caller must not put in place. The
// listing is surveyed first (it must be able to rewind), and the questions
// are asked before anything is written; a declined question gives a Declined
// outcome with both sinks untouched.
ConversionOutcome ImportTextListing(ByteSource& textListing, ByteSink& stringFile,
                                    ByteSink& indexFile, const ListingQuestions& questions = {});

}  // namespace quillmend
