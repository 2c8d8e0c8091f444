// A guarded window program started from the desktop has no standard error
// stream: without SSE2 it says so in a message box and ends with status 1
// before its own code runs; with SSE2 its own code runs as usual.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "window_driver.h"

namespace {

using namespace window_driver;

std::string GuardedProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1) + "sse2_guarded_window_program.exe";
}

class GuardedWindowProgram : public ::testing::Test {
 protected:
  void TearDown() override { SetEnvironmentVariableA("SSE2_GUARD_TEST_ANSWER", nullptr); }
  // Starts the program as from the desktop on the processor answer given,
  // and waits for the box of this caption.
  HWND StartAndFindBox(const char* answer, const char* caption) {
    SetEnvironmentVariableA("SSE2_GUARD_TEST_ANSWER", answer);
    program.emplace(GuardedProgram(), "", "", RunningProgram::Streams::kNone);
    if (!program->started()) return nullptr;
    return program->WaitForWindow({.className = "#32770", .title = caption});
  }
  std::optional<RunningProgram> program;
};

TEST_F(GuardedWindowProgram, WithoutSse2ShowsTheMessageInABoxAndRunsNothingOfItsOwn) {
  HWND box = StartAndFindBox("no", "sse2_guarded_window_program.exe");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ReadText(FindControl(box, 0xFFFF)),
            "sse2_guarded_window_program.exe cannot run on this processor: it needs one with the SSE2 instructions.");
  EXPECT_TRUE(program->Windows({.title = "Guarded Window Program"}).empty());
  Click(FindControl(box, IDOK));
  EXPECT_EQ(program->WaitForExit(), 1);
}

TEST_F(GuardedWindowProgram, WithSse2RunsItsOwnCode) {
  HWND box = StartAndFindBox("yes", "Guarded Window Program");
  ASSERT_NE(box, nullptr);
  Click(FindControl(box, IDOK));
  EXPECT_EQ(program->WaitForExit(), 0);
}

}  // namespace
