// Runs a program to its end with its standard output and error captured, on
// Linux and on Windows alike, so that the same black-box tests run against
// both builds of a program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;
  // CR LF line ends turned into LF in both.
  std::string standardOutput;
  std::string standardError;
};

ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder);

// The folder that holds the running test program.
std::filesystem::path ExecutableFolder();

// Sets or clears (empty value) an environment variable for child processes.
void SetEnvironment(const std::string& name, const std::string& value);
