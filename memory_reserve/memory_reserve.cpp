#include "memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace memory_reserve {
namespace {

// Enough for the exception object and a message box or a formatted line,
// small enough to stay inside the heap rather than in a mapping of its own.
constexpr std::size_t kReserveBytes = 16 * 1024;

void* reserve = nullptr;

// Called by operator new when an allocation fails. It does not let the
// allocation retry into the reserve: the reserve is kept for the failure's
// own report, so the allocation fails at once.
void GiveBackReserveAndFail() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  if (reserve == nullptr) reserve = std::malloc(kReserveBytes);
  std::set_new_handler(GiveBackReserveAndFail);
  return reserve != nullptr;
}

}  // namespace memory_reserve
