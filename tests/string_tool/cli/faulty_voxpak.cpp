// A stand-in for voxpak that fails the way a broken program does, chosen by
// the wave file's name: a name holding "crash" writes a line and then dies
// of an access violation (natively, of SIGSEGV), one holding "hang" never
// ends, one holding "together" leaves a mark "<wave>.started" and writes
// its clip only once three runs have left theirs in its folder (so only
// when three run at once); any other gets a small clip file. It reads no
// wave.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Crash() {
#if defined(_WIN32)
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
  // A sanitizer's own handler would turn the signal into an exit status.
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
#endif
  for (;;) {
  }
}

[[noreturn]] void Hang() {
  for (;;) {
#if defined(_WIN32)
    Sleep(INFINITE);
#else
    pause();
#endif
  }
}

// A test that runs fewer at once has failed; the run gives up then.
constexpr auto kLongestWaitForOthers = std::chrono::seconds(20);

bool WaitForThreeRuns(const std::string& wave) {
  std::ofstream(wave + ".started") << "started\n";
  const auto folder = std::filesystem::absolute(wave).parent_path();
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWaitForOthers;
  while (std::chrono::steady_clock::now() < giveUp) {
    int started = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      started += entry.path().extension() == ".started";
    }
    if (started >= 3) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  const std::string wave = argv[2];
  if (wave.find("crash") != std::string::npos) {
    std::fprintf(stderr, "what a dying program writes\n");
    std::fflush(stderr);
    Crash();
  }
  if (wave.find("hang") != std::string::npos) Hang();
  if (wave.find("together") != std::string::npos && !WaitForThreeRuns(wave)) {
    std::fprintf(stderr, "ran alone\n");
    return 1;
  }
  std::ofstream(wave.substr(0, wave.size() - 4) + ".lh", std::ios::binary) << "clip\n";
  return 0;
}
