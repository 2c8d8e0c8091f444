// A batch of clips through quillmend.exe's "*.wav -> *.lh" button, timed
// from pressing Open in its file dialog to its summary, and through
// "quillmend.exe compress", each one Voxpak run at a time and with as many
// at once as the machine has processors, against starting voxpak.exe once
// per clip with the same command line and waiting for it. Runs under Wine in
// a window session of its own; batch_bench.sh sets that up.
//
//   batch_bench <folder of 8000 Hz 16-bit mono wave files> [clips] [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_dialog.h"
#include "quillmend_under_test.h"
#include "window_driver.h"

namespace {

using namespace window_driver;
using Clock = std::chrono::steady_clock;

// Ten minutes in milliseconds, the longest wait for the summary of one batch.
constexpr milliseconds kBatchPatience{600000};

// The folder must end in a backslash, because the pattern is appended to it as it is. The search
// promises no order, so the names are sorted to give every run the same clip numbering. The result
// is empty when nothing matches or the search fails.
std::vector<std::string> WaveFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*.wav").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as empty, so a missing clip compares unequal to one that has
// content.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Index 0 gives clip001 and index 199 gives clip200. Three digits are a minimum width, so index
// 1000 still gets a name of its own, clip1001.
std::string ClipName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "clip%03d", index + 1);
  return name;
}

// Both paths end in a backslash, since file names are appended to them directly.
struct Workspace {
  std::string tools;   // Quillmend's current folder, with voxpak.exe and ST80W.dll
  std::string sounds;  // the batch's wave files
  int clipCount;
};

// Runs before each of the three ways, so that ReadClips cannot pick up results left by the way
// before. A file that does not exist is passed over.
void RemoveClips(const Workspace& space) {
  for (int i = 0; i < space.clipCount; ++i) {
    DeleteFileA((space.sounds + ClipName(i) + ".lh").c_str());
  }
}

std::vector<std::string> ReadClips(const Workspace& space) {
  std::vector<std::string> clips;
  for (int i = 0; i < space.clipCount; ++i) {
    clips.push_back(ReadWholeFile(space.sounds + ClipName(i) + ".lh"));
  }
  return clips;
}

// Starts the command line in the folder, its output streams going nowhere,
// and waits for its end: its exit status, or -1 when it could not be started.
long RunToEnd(std::string commandLine, const std::string& folder) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = nowhere;
  startup.hStdError = nowhere;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
  CloseHandle(nowhere);
  if (!started) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(status);
}

// Each clip through voxpak.exe alone, one process after the other.
double SecondsOfDirectRuns(const Workspace& space) {
  const auto start = Clock::now();
  for (int i = 0; i < space.clipCount; ++i) {
    const std::string commandLine = "\"" + space.tools + "voxpak.exe\" -c \"" + space.sounds +
                                    ClipName(i) + ".wav\"";
    if (RunToEnd(commandLine, space.tools) < 0) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every clip in one "quillmend.exe compress" in the sounds folder, `jobs`
// runs at once (0: its default); -1 when not every clip was converted.
double SecondsOfCommandLine(const Workspace& space, int jobs) {
  std::string commandLine = "\"" + space.tools + "quillmend.exe\" compress";
  if (jobs > 0) commandLine += " --jobs " + std::to_string(jobs);
  for (int i = 0; i < space.clipCount; ++i) {
    commandLine += ' ';
    commandLine.append(ClipName(i)).append(".wav");
  }
  const auto start = Clock::now();
  const long status = RunToEnd(commandLine, space.sounds);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) {
    std::fprintf(stderr, "batch_bench: quillmend.exe compress ended with status %ld\n", status);
    return -1;
  }
  return seconds;
}

// The whole selection through the batch button; -1 when the batch did not
// end with the expected summary.
double SecondsOfBatch(QuillmendUnderTest& quillmend, const Workspace& space) {
  Click(quillmend.Control(10206));
  HWND dialog = quillmend.WaitForOwnedDialog("Select wav Files to Convert");
  const std::string folderName = space.sounds.substr(0, space.sounds.size() - 1);
  const auto inSounds = [&] {
    return folderName.ends_with(std::string("\\").append(ShownFolderName(dialog)));
  };
  if (dialog == nullptr) {
    std::fprintf(stderr, "batch_bench: no wave dialog\n");
    return -1;
  }
  // From the second batch on, the dialog opens in the folder of the last one.
  if (!inSounds() && (!TypeAndOpen(dialog, space.sounds) || !WaitUntil(inSounds))) {
    std::fprintf(stderr, "batch_bench: the wave dialog did not go to %s\n", space.sounds.c_str());
    return -1;
  }
  std::string names;
  for (int i = 0; i < space.clipCount; ++i) {
    names.append("\"").append(ClipName(i)).append(".wav\" ");
  }
  const auto start = Clock::now();
  if (!TypeAndOpen(dialog, names)) {
    return -1;
  }
  HWND summary = quillmend.WaitForOwnedDialog("Wav File Conversions Completed", kBatchPatience);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (summary == nullptr) {
    std::fprintf(stderr, "batch_bench: no summary\n");
    return -1;
  }
  const std::string text = ReadText(FindControl(summary, 0xFFFF));
  Click(FindControl(summary, IDOK));
  WaitUntilGone(summary);
  // Clips longer than a clip holds are named on further lines.
  const std::string expected = "All " + std::to_string(space.clipCount) + " wav files converted.";
  if (!text.starts_with(expected)) {
    std::fprintf(stderr, "batch_bench: the summary says \"%s\"\n", text.c_str());
    return -1;
  }
  return seconds;
}

// Needs at least one value, which main ensures by refusing fewer than one round. For an even count
// it takes the upper of the two middle values: of four, the third smallest. The argument is a
// copy, so the caller's order stays.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: batch_bench <folder of wave files> [clips] [rounds]\n");
    return 2;
  }
  const std::string source = WindowsPath(argv[1]) + "\\";
  const int clipCount = argc > 2 ? std::atoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const auto waves = WaveFilesIn(source);
  if (waves.empty() || clipCount < 1 || rounds < 1) {
    std::fprintf(stderr, "batch_bench: no wave files in %s\n", source.c_str());
    return 2;
  }

  const Workspace space{TestFolder("bench\\tools"), TestFolder("bench\\sounds"), clipCount};
  CopyFileA(WindowsPath(VOXPAK_EXE).c_str(), (space.tools + "voxpak.exe").c_str(), FALSE);
  CopyFileA(WindowsPath(CODEC_LIBRARY).c_str(), (space.tools + "ST80W.dll").c_str(), FALSE);
  CopyFileA(WindowsPath(QUILLMEND_EXE).c_str(), (space.tools + "quillmend.exe").c_str(), FALSE);
  long long waveBytes = 0;
  for (int i = 0; i < clipCount; ++i) {
    const std::string wave = space.sounds + ClipName(i) + ".wav";
    CopyFileA((source + waves[i % waves.size()]).c_str(), wave.c_str(), FALSE);
    waveBytes += static_cast<long long>(ReadWholeFile(wave).size());
  }

  // The batch's degree of parallelism is read when Quillmend starts.
  SetEnvironmentVariableA("QUILLMEND_BATCH_PROCESSES", "1");
  QuillmendUnderTest sequential(space.tools);
  SetEnvironmentVariableA("QUILLMEND_BATCH_PROCESSES", nullptr);
  QuillmendUnderTest parallel(space.tools);
  if (!sequential.ready() || !parallel.ready()) {
    std::fprintf(stderr, "batch_bench: quillmend.exe did not start\n");
    return 1;
  }
  std::vector<double> direct;
  std::vector<double> oneAtATime;
  std::vector<double> allAtOnce;
  std::vector<double> commandOneAtATime;
  std::vector<double> commandAllAtOnce;
  bool sameClips = true;
  for (int round = 0; round < rounds; ++round) {
    RemoveClips(space);
    direct.push_back(SecondsOfDirectRuns(space));
    const auto directClips = ReadClips(space);
    RemoveClips(space);
    oneAtATime.push_back(SecondsOfBatch(sequential, space));
    sameClips = sameClips && ReadClips(space) == directClips;
    RemoveClips(space);
    allAtOnce.push_back(SecondsOfBatch(parallel, space));
    sameClips = sameClips && ReadClips(space) == directClips;
    RemoveClips(space);
    commandOneAtATime.push_back(SecondsOfCommandLine(space, 1));
    sameClips = sameClips && ReadClips(space) == directClips;
    RemoveClips(space);
    commandAllAtOnce.push_back(SecondsOfCommandLine(space, 0));
    sameClips = sameClips && ReadClips(space) == directClips;
    if (direct.back() < 0 || oneAtATime.back() < 0 || allAtOnce.back() < 0 ||
        commandOneAtATime.back() < 0 || commandAllAtOnce.back() < 0) {
      std::fprintf(stderr, "batch_bench: round %d failed\n", round + 1);
      return 1;
    }
  }
  sequential.ExitWithButton();
  parallel.ExitWithButton();

  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const auto perFile = [&](const std::vector<double>& seconds) {
    return 1000 * Median(seconds) / clipCount;
  };
  std::printf("Batch of %d clips (%lld wave bytes, %zu distinct clips), median of %d rounds\n",
              clipCount, waveBytes, std::min<std::size_t>(waves.size(), clipCount), rounds);
  std::printf("  voxpak.exe alone, one after another: %8.1f ms per file (%.2f s in all)\n",
              perFile(direct), Median(direct));
  std::printf("  quillmend.exe batch, one at a time:  %8.1f ms per file (%.2f s from Open to summary)\n",
              perFile(oneAtATime), Median(oneAtATime));
  std::printf("  quillmend.exe batch, %2lu at once:      %8.1f ms per file (%.2f s from Open to summary)\n",
              static_cast<unsigned long>(system.dwNumberOfProcessors), perFile(allAtOnce),
              Median(allAtOnce));
  std::printf("  quillmend.exe compress --jobs 1:     %8.1f ms per file (%.2f s in all)\n",
              perFile(commandOneAtATime), Median(commandOneAtATime));
  std::printf("  quillmend.exe compress, %2lu at once:  %8.1f ms per file (%.2f s in all)\n",
              static_cast<unsigned long>(system.dwNumberOfProcessors), perFile(commandAllAtOnce),
              Median(commandAllAtOnce));
  std::printf("  added by the batch, one at a time:   %8.1f ms per file (%+.1f %%)\n",
              perFile(oneAtATime) - perFile(direct),
              100 * (perFile(oneAtATime) - perFile(direct)) / perFile(direct));
  std::printf("  speed-up of the parallel batch:      %8.2f x\n",
              Median(oneAtATime) / Median(allAtOnce));
  std::printf("  clip files of all five ways %s\n", sameClips ? "are identical" : "DIFFER");
  return sameClips ? 0 : 1;
}
