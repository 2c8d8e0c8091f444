// Preloaded into a program under test (Linux only), makes every allocation
// through operator new of FAILING_ALLOCATION_FROM bytes or more fail, so
// that the program's handling of running out of memory can be seen.
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::size_t FailingFrom() {
  static const std::size_t threshold = [] {
    const char* value = std::getenv("FAILING_ALLOCATION_FROM");
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : SIZE_MAX;
  }();
  return threshold;
}

}  // namespace

void* operator new(std::size_t size) {
  if (size >= FailingFrom()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
