// What Quillmend's batch adds to each Voxpak run: a batch of clips through
// quillmend.exe's "*.wav -> *.lh" button, timed from pressing Open in its
// file dialog to its summary, against starting voxpak.exe once per clip with
// the same command line and waiting for it. Runs under Wine in a window
// session of its own; batch_bench.sh sets that up.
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

constexpr milliseconds kBatchPatience{600000};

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

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string ClipName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "clip%02d", index + 1);
  return name;
}

struct Workspace {
  std::string tools;   // Quillmend's current folder, with voxpak.exe and ST80W.dll
  std::string sounds;  // the batch's wave files
  int clipCount;
};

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

// Each clip through voxpak.exe alone, one process after the other.
double SecondsOfDirectRuns(const Workspace& space) {
  const auto start = Clock::now();
  for (int i = 0; i < space.clipCount; ++i) {
    std::string commandLine = "\"" + space.tools + "voxpak.exe\" -c \"" + space.sounds +
                              ClipName(i) + ".wav\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, space.tools.c_str(), &startup, &process)) {
      return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole selection through the batch button; -1 when the batch did not
// end with the expected summary.
double SecondsOfBatch(QuillmendUnderTest& quillmend, const Workspace& space) {
  Click(quillmend.Control(10206));
  HWND dialog = quillmend.WaitForOwnedDialog("Select wav Files to Convert");
  const std::string folderName = space.sounds.substr(0, space.sounds.size() - 1);
  if (dialog == nullptr || !TypeAndOpen(dialog, space.sounds) ||
      !WaitUntil([&] { return folderName.ends_with("\\" + ShownFolderName(dialog)); })) {
    return -1;
  }
  std::string names;
  for (int i = 0; i < space.clipCount; ++i) {
    names += "\"" + ClipName(i) + ".wav\" ";
  }
  const auto start = Clock::now();
  if (!TypeAndOpen(dialog, names)) {
    return -1;
  }
  HWND summary = quillmend.WaitForOwnedDialog("Wav File Conversions Completed", kBatchPatience);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (summary == nullptr) {
    return -1;
  }
  const std::string text = ReadText(FindControl(summary, 0xFFFF));
  Click(FindControl(summary, IDOK));
  WaitUntilGone(summary);
  const std::string expected = "All " + std::to_string(space.clipCount) + " wav files converted.";
  if (text != expected) {
    std::fprintf(stderr, "batch_bench: the summary says \"%s\"\n", text.c_str());
    return -1;
  }
  return seconds;
}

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
  const int clipCount = argc > 2 ? std::atoi(argv[2]) : 50;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const auto waves = WaveFilesIn(source);
  if (waves.empty() || clipCount < 1 || rounds < 1) {
    std::fprintf(stderr, "batch_bench: no wave files in %s\n", source.c_str());
    return 2;
  }

  const Workspace space{TestFolder("bench\\tools"), TestFolder("bench\\sounds"), clipCount};
  CopyFileA(WindowsPath(VOXPAK_EXE).c_str(), (space.tools + "voxpak.exe").c_str(), FALSE);
  CopyFileA(WindowsPath(CODEC_LIBRARY).c_str(), (space.tools + "ST80W.dll").c_str(), FALSE);
  long long waveBytes = 0;
  for (int i = 0; i < clipCount; ++i) {
    const std::string wave = space.sounds + ClipName(i) + ".wav";
    CopyFileA((source + waves[i % waves.size()]).c_str(), wave.c_str(), FALSE);
    waveBytes += static_cast<long long>(ReadWholeFile(wave).size());
  }

  QuillmendUnderTest quillmend(space.tools);
  if (!quillmend.ready()) {
    std::fprintf(stderr, "batch_bench: quillmend.exe did not start\n");
    return 1;
  }
  std::vector<double> direct;
  std::vector<double> batch;
  bool sameClips = true;
  for (int round = 0; round < rounds; ++round) {
    RemoveClips(space);
    direct.push_back(SecondsOfDirectRuns(space));
    const auto directClips = ReadClips(space);
    RemoveClips(space);
    batch.push_back(SecondsOfBatch(quillmend, space));
    sameClips = sameClips && ReadClips(space) == directClips;
    if (direct.back() < 0 || batch.back() < 0) {
      std::fprintf(stderr, "batch_bench: round %d failed\n", round + 1);
      return 1;
    }
  }
  quillmend.ExitWithButton();

  const double directMs = 1000 * Median(direct) / clipCount;
  const double batchMs = 1000 * Median(batch) / clipCount;
  std::printf("Batch of %d clips (%lld wave bytes, %zu distinct clips), median of %d rounds\n",
              clipCount, waveBytes, std::min<std::size_t>(waves.size(), clipCount), rounds);
  std::printf("  voxpak.exe alone:      %8.1f ms per file (%.2f s in all)\n", directMs,
              Median(direct));
  std::printf("  quillmend.exe batch:   %8.1f ms per file (%.2f s from Open to summary)\n",
              batchMs, Median(batch));
  std::printf("  added by the batch:    %8.1f ms per file (%+.1f %%)\n", batchMs - directMs,
              100 * (batchMs - directMs) / directMs);
  std::printf("  clip files of both ways %s\n", sameClips ? "are identical" : "DIFFER");
  return sameClips ? 0 : 1;
}
