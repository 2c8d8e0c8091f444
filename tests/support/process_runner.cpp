/*
 * Runs a program to its end and returns its exit code with both output streams. RunProcess names
 * two files in a temporary folder, the platform's Spawn points the child's streams at them and
 * waits, and only then are they read back. Since they are files and not pipes, a child that prints
 * a lot can't stall on a full pipe while the parent waits.
 */
#include "process_runner.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "temp_folder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only a CR right before an LF is dropped, so a lone CR stays and CR CR LF becomes CR LF.
std::string WithoutCarriageReturns(std::string text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

#if defined(_WIN32)

// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::string QuoteArgument(const std::string& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes escape only before a quote, so a run is held back until the next character is
    // known. One backslash before a quote becomes 1 * 2 + 1 = 3; before any other character the
    // run is written unchanged.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // A run at the end stands before the closing quote and is doubled, so that it doesn't escape
  // that quote.
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

HANDLE InheritableFile(const std::filesystem::path& file) {
  // TRUE makes the handle inheritable; without it the child could not use it as a stream. The
  // caller closes the handle.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  return CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& workingFolder, const std::filesystem::path& outFile,
          const std::filesystem::path& errFile) {
  std::string commandLine = QuoteArgument(program.string());
  for (const auto& argument : arguments) commandLine.append(" ").append(QuoteArgument(argument));
  HANDLE out = InheritableFile(outFile);
  HANDLE err = InheritableFile(errFile);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.string().c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, 0, nullptr, workingFolder.string().c_str(), &startup,
                                      &process);
  // The child holds its own inherited copies, so the parent's are closed whether or not the start
  // succeeded.
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + program.string());
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

#else

int Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& workingFolder, const std::filesystem::path& outFile,
          const std::filesystem::path& errFile) {
  // The entries point into programName and copies, which must stay alive and unchanged until
  // execv. All of it is built before the fork.
  std::vector<char*> argv;
  std::string programName = program.string();
  argv.push_back(programName.data());
  std::vector<std::string> copies(arguments);
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so relative output paths count from the parent's folder,
    // while a relative program path counts from workingFolder.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(workingFolder.c_str()) != 0) {
      // _exit skips the exit handlers and stream buffers copied from the parent. The parent sees a
      // failed start as exit code 127, not as an exception.
      _exit(127);
    }
    execv(programName.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("cannot wait");
  // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder) {
  // The captured streams go to files outside the working folder, so that the
  // program sees only what the test put there.
  TempFolder capture;
  ProcessResult result;
  result.exitCode = Spawn(program, arguments, workingFolder, capture / "out", capture / "err");
  result.standardOutput = WithoutCarriageReturns(ReadText(capture / "out"));
  result.standardError = WithoutCarriageReturns(ReadText(capture / "err"));
  return result;
}

std::filesystem::path ExecutableFolder() {
#if defined(_WIN32)
  char name[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
  return std::filesystem::path(std::string(name, length)).parent_path();
#else
  return std::filesystem::canonical("/proc/self/exe").parent_path();
#endif
}

void SetEnvironment(const std::string& name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name.c_str(), value.c_str());
#else
  // _putenv_s removes a variable given an empty value; setenv would keep it as empty, hence the
  // separate call.
  if (value.empty()) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value.c_str(), 1);
  }
#endif
}
