/*
 * Sorts a drop into one request or one refusal. Every path must first have a known extension; a
 * drop of only wav files then becomes a batch, while the other kinds are accepted only as a single
 * file. Extensions are compared in lower case, but the wave names are passed on in the case they
 * came in.
 */
#include "dropped_files.h"

#include <algorithm>
#include <string_view>

namespace quillmend {
namespace {

constexpr const char* kNotOfAKnownKind =
    "Drop a .wch or .idx file, a .txt file, or .wav files on the window.";
constexpr const char* kMoreThanOne =
    "Drop one string file or one text file at a time, or only .wav files.";
constexpr const char* kOtherFolder = "Dropped .wav files must all be in one folder.";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The extension after the last "." of the file name, in lower case; empty
// when the name has none.
std::string Extension(std::string_view path) {
  // Without a separator find_last_of gives npos, and adding 1 wraps that to 0, so the name starts
  // at the first character.
  const std::size_t nameStart = path.find_last_of("\\/") + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot before the name start belongs to a folder: my.dir\clip has no extension.
  if (dot == std::string_view::npos || dot < nameStart) return "";
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
  return extension;
}

std::size_t NameStart(std::string_view path) { return path.find_last_of("\\/") + 1; }

DroppedFiles Refuse(const std::string& path, const char* why) {
  return {DroppedFiles::Kind::Refused, path, why, {}};
}

// The first path's folder, trailing separator included, is the measure for the rest, and the first
// path that differs refuses the whole drop. The list must not be empty, because front() is read at
// once.
DroppedFiles ReadWaves(const std::vector<std::string>& paths) {
  DroppedFiles drop{DroppedFiles::Kind::WaveFiles, "", "", {}};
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

}  // namespace

DroppedFiles ReadDroppedFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return Refuse("", kNotOfAKnownKind);
  for (const std::string& path : paths) {
    const std::string extension = Extension(path);
    if (extension != "wch" && extension != "idx" && extension != "txt" && extension != "wav") {
      return Refuse(path, kNotOfAKnownKind);
    }
  }
  // The loop above let only four extensions through, so a path that is not wav here is wch, idx or
  // txt.
  const auto notWave = std::find_if(paths.begin(), paths.end(),
                                    [](const std::string& path) { return Extension(path) != "wav"; });
  if (notWave == paths.end()) return ReadWaves(paths);
  if (paths.size() > 1) return Refuse(*notWave, kMoreThanOne);

  const std::string& path = paths.front();
  const std::string extension = Extension(path);
  if (extension == "txt") return {DroppedFiles::Kind::TextListing, path, "", {}};
  if (extension == "wch") return {DroppedFiles::Kind::StringFile, path, "", {}};
  // Only idx is left; its three characters, in whatever case, give way to wch: C:\data\S.IDX
  // becomes C:\data\S.wch.
  return {DroppedFiles::Kind::StringFile, path.substr(0, path.size() - 3) + "wch", "", {}};
}

std::string ConfirmDroppedWaves(std::size_t count) {
  return "Compress the " + std::to_string(count) + " dropped wav files?";
}

}  // namespace quillmend
