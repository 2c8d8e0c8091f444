// The guarded entry points on a processor answer forced to no SSE2 and to
// SSE2: without it the program and the library refuse with the message
// before any code of their own has run; with it they run as usual.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "process_runner.h"
#include "temp_folder.h"

namespace {

const char* const kAnswer = "SSE2_GUARD_TEST_ANSWER";
const char* const kConstructed = "SSE2_GUARD_TEST_LIBRARY_CONSTRUCTED";

std::string Message(const std::string& name) {
  return name + " cannot run on this processor: it needs one with the SSE2 instructions.";
}

class GuardedEntry : public ::testing::Test {
 protected:
  void SetUp() override { SetAnswer(""); }
  void TearDown() override { SetAnswer(""); }
  // For this process (the library reads it here) and for its children.
  static void SetAnswer(const std::string& answer) {
    SetEnvironment(kAnswer, answer);
    SetEnvironmentVariableA(kAnswer, answer.empty() ? nullptr : answer.c_str());
    SetEnvironmentVariableA(kConstructed, nullptr);
  }
  static bool LibraryWasConstructed() { return GetEnvironmentVariableA(kConstructed, nullptr, 0) != 0; }

  // Loads the library with the standard error stream sent to a file; gives
  // the handle (nullptr when it did not load), its error and what it wrote.
  struct Load {
    HMODULE module = nullptr;
    DWORD error = 0;
    std::string standard_error;
  };
  Load LoadLibraryCapturingErrors() {
    const auto file = folder / "stderr.txt";
    const HANDLE capture = CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE original = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, capture);
    Load load;
    load.module = LoadLibraryA((ExecutableFolder() / "sse2_guarded_library.dll").string().c_str());
    load.error = GetLastError();
    SetStdHandle(STD_ERROR_HANDLE, original);
    CloseHandle(capture);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    load.standard_error = text.str();
    return load;
  }

  TempFolder folder;
};

TEST_F(GuardedEntry, ProgramWithoutSse2SaysSoAndRunsNothingOfItsOwn) {
  SetAnswer("no");
  const ProcessResult result = RunProcess(ExecutableFolder() / "sse2_guarded_program.exe", {"x"}, folder.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, Message("sse2_guarded_program.exe") + "\n");
  EXPECT_EQ(result.standardOutput, "");
}

// Handed a standard error stream, a window program says it there, as a
// console program does, and shows no box.
TEST_F(GuardedEntry, WindowProgramWithoutSse2UsesTheErrorStreamItIsHanded) {
  SetAnswer("no");
  const ProcessResult result = RunProcess(ExecutableFolder() / "sse2_guarded_window_program.exe", {}, folder.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, Message("sse2_guarded_window_program.exe") + "\n");
}

TEST_F(GuardedEntry, ProgramWithSse2StartsAsUsual) {
  SetAnswer("yes");
  const ProcessResult result = RunProcess(ExecutableFolder() / "sse2_guarded_program.exe", {"x"}, folder.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, "constructed\nmain ran with x\n");
}

TEST_F(GuardedEntry, LibraryWithoutSse2SaysSoAndDoesNotLoad) {
  SetAnswer("no");
  const Load load = LoadLibraryCapturingErrors();
  EXPECT_EQ(load.module, nullptr);
  EXPECT_EQ(load.error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(load.standard_error, Message("sse2_guarded_library.dll") + "\r\n");
  EXPECT_FALSE(LibraryWasConstructed());
  if (load.module != nullptr) FreeLibrary(load.module);
}

TEST_F(GuardedEntry, LibraryWithSse2LoadsAsUsual) {
  SetAnswer("yes");
  const Load load = LoadLibraryCapturingErrors();
  ASSERT_NE(load.module, nullptr);
  EXPECT_EQ(load.standard_error, "");
  EXPECT_TRUE(LibraryWasConstructed());
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(load.module, "GuardedLibraryAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  FreeLibrary(load.module);
}

}  // namespace
