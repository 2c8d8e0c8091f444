/*
 * Settles how many runs a batch keeps going at once.
 */
#include <algorithm>
#include <cstdlib>

#include "voxpak_runs.h"

namespace quillmend::runs {

std::size_t ParallelRunCount() {
  std::size_t count = ProcessorCount();
  if (const char* asked = std::getenv("QUILLMEND_BATCH_PROCESSES")) {
    const long number = std::strtol(asked, nullptr, 10);
    // Text without a leading number reads as 0 and changes nothing; 500 ends as 63.
    if (number > 0) count = static_cast<std::size_t>(number);
  }
  return std::clamp<std::size_t>(count, 1, kMostRunsAtOnce);
}

}  // namespace quillmend::runs
