// A program with the guarded entry point and the tests' processor answer:
// it prints what of its own code ran, its static constructor and main.
#include <cstdio>

namespace {

struct SaysItWasConstructed {
  SaysItWasConstructed() { std::fputs("constructed\n", stdout); }
} says_it_was_constructed;

}  // namespace

int main(int argc, char** argv) {
  std::printf("main ran with %s\n", argc > 1 ? argv[1] : "nothing");
  return 0;
}
