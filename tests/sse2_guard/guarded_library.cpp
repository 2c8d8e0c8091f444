// A library with the guarded entry point and the tests' processor answer:
// its static constructor leaves a mark in the environment, and it exports
// one function.
#include <windows.h>

namespace {

struct MarksItWasConstructed {
  MarksItWasConstructed() { SetEnvironmentVariableA("SSE2_GUARD_TEST_LIBRARY_CONSTRUCTED", "yes"); }
} marks_it_was_constructed;

}  // namespace

extern "C" __declspec(dllexport) int GuardedLibraryAnswer() { return 42; }
