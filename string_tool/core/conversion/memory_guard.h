#pragma once
// Running out of memory in a conversion is one more error the user is told
// of: the conversion ends with a message, and its caller closes the files and
// keeps the old ones, as after any other error.

#include <new>
#include <stdexcept>

#include "conversion_messages.h"
#include "conversion_outcome.h"
#include "memory_reserve.h"

namespace quillmend {

template <class Conversion>
ConversionOutcome OutcomeUnlessMemoryRunsOut(Conversion&& conversion) {
  try {
    return conversion();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // The failure used up the reserve; the next conversion may need it again.
  memory_reserve::HoldMemoryReserve();
  return ErrorOutcome(messages::kOutOfMemoryError);
}

}  // namespace quillmend
