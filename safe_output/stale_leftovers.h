// Removes the temporary files that an earlier run left beside a target when
// it was ended in the middle of a write. Only files that carry one of our
// temporary names for that target, whose writing process has ended and that
// nobody holds open, are removed; anything else stays.
#pragma once

#include <string>

namespace safe_output {

void RemoveStaleLeftovers(const std::string& target);

}  // namespace safe_output
