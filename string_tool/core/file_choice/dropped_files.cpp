#include "dropped_files.h"

#include <algorithm>
#include <string_view>

#include "renamed_choice.h"

namespace quillmend {
namespace {

constexpr const char* kNotOfAKnownKind =
    "Drop a .wch or .idx file, a .txt file, .wav files or a folder of .wav files on the window.";
constexpr const char* kMoreThanOne =
    "Drop one string file and one text file at a time, or only .wav files.";
constexpr const char* kFolderAmongOthers = "Drop one folder at a time, on its own.";
constexpr const char* kOtherFolder = "Dropped .wav files must all be in one folder.";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

std::size_t NameStart(std::string_view path) { return path.find_last_of("\\/") + 1; }

// The extension after the last "." of the file name, in lower case; empty
// when the name has none.
std::string Extension(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || dot < NameStart(path)) return "";
  return Lower(path.substr(dot + 1));
}

bool IsWave(const std::string& path) { return Extension(path) == "wav"; }

DroppedFiles Refuse(const std::string& path, const std::string& why) {
  return {DroppedFiles::Kind::Refused, "", "", path, why, {}};
}

DroppedFiles ReadWaves(const std::vector<std::string>& paths) {
  DroppedFiles drop{DroppedFiles::Kind::WaveFiles, "", "", "", "", {}};
  drop.waves.batchFolder = paths.front().substr(0, NameStart(paths.front()));
  for (const std::string& path : paths) {
    const std::size_t nameStart = NameStart(path);
    if (path.compare(0, nameStart, drop.waves.batchFolder) != 0 ||
        nameStart != drop.waves.batchFolder.size()) {
      return Refuse(path, kOtherFolder);
    }
    drop.waves.names.push_back(path.substr(nameStart));
  }
  return drop;
}

// The string file that a dropped .wch or .idx stands for.
std::string StringFileOf(const std::string& path) {
  return Extension(path) == "idx" ? path.substr(0, path.size() - 3) + "wch" : path;
}

// At most one string file (its .wch and .idx count as one, in any case) and
// one text listing.
DroppedFiles ReadChoices(const std::vector<std::string>& paths) {
  DroppedFiles drop{DroppedFiles::Kind::Choices, "", "", "", "", {}};
  for (const std::string& path : paths) {
    if (Extension(path) == "txt") {
      if (!drop.textListing.empty()) return Refuse(path, kMoreThanOne);
      drop.textListing = path;
      continue;
    }
    const std::string stringFile = StringFileOf(path);
    if (!drop.stringFile.empty() && Lower(drop.stringFile) != Lower(stringFile)) {
      return Refuse(path, kMoreThanOne);
    }
    // The .wch's own spelling of the name wins over its index's.
    if (drop.stringFile.empty() || Extension(path) == "wch") drop.stringFile = stringFile;
  }
  return drop;
}

}  // namespace

DroppedFiles ReadDroppedFiles(const std::vector<std::string>& paths,
                              const std::function<bool(const std::string&)>& isFolder) {
  if (paths.empty()) return Refuse("", kNotOfAKnownKind);
  // Before anything else looks at them: the system would find another file
  // or folder under such a name, even when it asks whether it is a folder.
  for (const std::string& path : paths) {
    if (WindowsWouldRename(path)) return Refuse(path, RenamedNameReason());
  }
  if (isFolder) {
    const auto folder = std::find_if(paths.begin(), paths.end(), isFolder);
    if (folder != paths.end()) {
      if (paths.size() > 1) return Refuse(*folder, kFolderAmongOthers);
      const bool endsInSeparator = folder->ends_with('\\');
      return {DroppedFiles::Kind::WaveFolder, "", "", *folder + (endsInSeparator ? "" : "\\"), "", {}};
    }
  }
  for (const std::string& path : paths) {
    const std::string extension = Extension(path);
    if (extension != "wch" && extension != "idx" && extension != "txt" && extension != "wav") {
      return Refuse(path, kNotOfAKnownKind);
    }
  }
  if (std::all_of(paths.begin(), paths.end(), IsWave)) return ReadWaves(paths);
  if (const auto wave = std::find_if(paths.begin(), paths.end(), IsWave); wave != paths.end()) {
    // The first file that does not go with the first one named.
    const auto other = IsWave(paths.front()) ? std::find_if_not(paths.begin(), paths.end(), IsWave) : wave;
    return Refuse(*other, kMoreThanOne);
  }
  return ReadChoices(paths);
}

WaveSelection WavesInFolder(const std::string& folder, std::vector<std::string> fileNames) {
  WaveSelection selection{folder, {}, true};
  for (std::string& name : fileNames) {
    if (IsWave(name)) selection.names.push_back(std::move(name));
  }
  std::sort(selection.names.begin(), selection.names.end(), [](const std::string& a, const std::string& b) {
    const std::string lowerA = Lower(a), lowerB = Lower(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
  });
  return selection;
}

std::string ConfirmDroppedWaves(std::size_t count) {
  return "Compress the " + std::to_string(count) + " dropped wav files?";
}

std::string ConfirmWavesInFolder(std::size_t count, const std::string& folder) {
  return "Compress the " + std::to_string(count) + " wav files in the dropped folder?\r\n" + folder;
}

}  // namespace quillmend
