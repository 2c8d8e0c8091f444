// A window program with the guarded entry point and the tests' processor
// answer: it shows a box of its own when its own code runs.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "WinMain ran", "Guarded Window Program", MB_OK);
  return 0;
}
