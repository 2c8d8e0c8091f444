#include "voxpak.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "clip_file.h"
#include "codec_context.h"
#include "file_checks.h"
#include "output_name.h"
#include "replacing_file.h"
#include "wave_conversion.h"
#include "wave_file.h"
#include "windows_names.h"

namespace {

// Bytes of a clip file that expansion reads: at most this much stream.
constexpr std::size_t kStreamAreaSize = 8192;
// The codec expands each 20-byte frame into 441 bytes (20 ms at 22050 Hz, 8
// bits), so the longest stream that Expand takes, 5060 bytes, fills this area
// exactly.
constexpr std::size_t kStreamFrameBytes = 20;
constexpr std::size_t kExpandedFrameBytes = 441;
constexpr std::size_t kPcmAreaSize =
    (kStreamInputCap + kStreamFrameBytes - 1) / kStreamFrameBytes * kExpandedFrameBytes;

// The wave's bytes per second, and so the longest wave a clip holds.
constexpr double kReferenceBytesPerSecond = 16000.0;
constexpr double kClipSeconds = kPcmInputCap / kReferenceBytesPerSecond;

enum class Outcome { kConverted, kConvertedWithLoss, kConversionFailed, kStop };

void Say(std::FILE* messages, const char* format, const std::string& name) {
  std::fprintf(messages, format, name.c_str());
}

// An output that is the input itself, under another spelling or through a
// link, is refused: writing it would destroy the input.
bool IsItsOwnInput(const std::string& input, const std::string& output, std::FILE* messages) {
  if (!safe_output::SameFile(input, output)) return false;
  std::fprintf(messages, "Can't write to %s: it is the same file as %s\n", output.c_str(), input.c_str());
  return true;
}

// Reads the wave's samples in the codec's format: strictly, or converting
// any PCM wave when asked to. False after writing the reader's message.
bool ReadSamples(const std::string& name, bool convert, ConvertedWave& wave, std::FILE* messages) {
  std::string readerMessage;
  int result = 0;
  if (convert) {
    result = ReadConvertedWaveFile(name, kPcmInputCap, wave, readerMessage);
  } else {
    WaveData data;
    result = ReadWaveFile(name, kPcmInputCap, data, readerMessage);
    wave = ConvertedWave{std::move(data.samples), data.chunkSize, "", false};
  }
  if (result == 1) return true;
  std::fputs(readerMessage.c_str(), messages);
  Say(messages, "Failed to parse %s\n", name);
  return false;
}

using safe_output::system::IsFolder;

bool IsReadableFile(const std::string& name) {
  return !IsFolder(name) && FileHandle(std::fopen(name.c_str(), "rb")) != nullptr;
}

Outcome CompressFile(const std::string& name, bool convert, std::FILE* messages) {
  const std::string outputName = OutputName(name, Mode::kCompress);
  if (IsItsOwnInput(name, outputName, messages)) return Outcome::kStop;

  ConvertedWave wave;
  if (!ReadSamples(name, convert, wave, messages)) {
    // A clip given to compress is a slip for expanding it.
    if (HasExtension(name, ".lh") && IsReadableFile(name) && !BeginsAsWaveFile(name)) {
      std::fprintf(messages, "%s is a clip file: to expand it, leave out -c (voxpak %s)\n", name.c_str(),
                   name.c_str());
    }
    return Outcome::kStop;
  }
  std::vector<std::uint8_t>& pcm = wave.samples;
  const std::uint32_t pcmByteCount = wave.convertedSize;

  CodecContext context;
  context.Open();
  std::vector<std::uint8_t> stream;
  std::int32_t streamLength = 0;
  const auto offered = static_cast<std::int32_t>(std::min<std::size_t>(pcm.size(), kPcmInputCap));
  const int compressed = context.Compress(pcm.data(), offered, stream, &streamLength);
  std::vector<std::uint8_t>().swap(pcm);
  if (compressed != 1) {
    Say(messages, "Conversion failed for %s\n", name);
    return Outcome::kConversionFailed;
  }

  ReplacingFile clip(outputName);
  if (clip.Open()) {
    const auto header = ClipHeader(pcmByteCount, static_cast<std::uint32_t>(streamLength));
    clip.Write(header.data(), header.size());
    clip.Write(stream.data(), static_cast<std::size_t>(streamLength));
  }
  if (!clip.Commit()) {
    Say(messages, "Can't write to %s\n", outputName);
    return Outcome::kStop;
  }
  if (wave.limited) {
    Say(messages, "%s goes past full scale: its peaks were limited to the 16-bit range\n", name);
  }
  // The clip format holds one stretch of at most kPcmInputCap bytes; a longer
  // wave is cut, which the user must hear of.
  if (pcmByteCount > static_cast<std::uint32_t>(kPcmInputCap)) {
    std::fprintf(messages, "%s is longer than %.2f seconds: its clip keeps the first %.2f seconds\n",
                 name.c_str(), kClipSeconds, kClipSeconds);
  }
  return Outcome::kConverted;
}

Outcome ExpandFile(const std::string& name, std::FILE* messages) {
  CodecContext context;
  context.Open();

  std::FILE* input = std::fopen(name.c_str(), "rb");
  if (input == nullptr) {
    Say(messages, "can't read file %s\n", name);
    return Outcome::kStop;
  }
  const std::string outputName = OutputName(name, Mode::kExpand);
  if (IsItsOwnInput(name, outputName, messages)) {
    std::fclose(input);
    return Outcome::kStop;
  }
  // A wave given to expand is a slip for -c: its bytes taken as a stream
  // would give noise under yet another name.
  if (BeginsAsWaveFile(name)) {
    std::fclose(input);
    std::fprintf(messages, "%s is a wave file, not a clip file: to compress it, run voxpak -c %s\n", name.c_str(),
                 name.c_str());
    return Outcome::kConversionFailed;
  }
  // Expanding beside the wave that a clip was made from would replace the
  // recording by the clip's rougher copy of it.
  if (const auto held = WhatExpandingWouldReplace(outputName)) {
    std::fclose(input);
    std::fprintf(messages,
                 "Can't write to %s: it is %s, and Voxpak replaces only waves that it expanded. "
                 "Move or rename it, then expand %s again.\n",
                 outputName.c_str(), held->c_str(), name.c_str());
    return Outcome::kConversionFailed;
  }
  bool headerCut = false;
  if (HasExtension(name, ".lh")) {
    std::uint8_t header[kClipHeaderSize];
    // The counts are not used, but a file too short to hold them is damaged.
    headerCut = std::fread(header, 1, sizeof header, input) != sizeof header;
  }
  std::vector<std::uint8_t> stream(kStreamAreaSize);
  const std::size_t streamLength = std::fread(stream.data(), 1, stream.size(), input);
  const bool readFailed = std::ferror(input) != 0;
  std::fclose(input);
  if (readFailed) {
    Say(messages, "can't read file %s\n", name);
    return Outcome::kStop;
  }

  std::vector<std::uint8_t> pcm(kPcmAreaSize);
  std::int32_t pcmLength = 0;
  if (context.Expand(stream.data(), static_cast<std::int32_t>(streamLength), pcm, &pcmLength) != 1) {
    Say(messages, "Conversion failed for %s\n", name);
    return Outcome::kConversionFailed;
  }
  if (WriteWaveFile(outputName, pcm.data(), static_cast<std::uint32_t>(pcmLength)) != 1) {
    Say(messages, "Can't write to %s\n", outputName);
    return Outcome::kStop;
  }
  // A clip holds at most kStreamInputCap stream bytes; the rest of a longer
  // file was not expanded, which the user must hear of, as for long waves.
  if (streamLength > kStreamInputCap) {
    std::fprintf(messages, "%s holds more than %.2f seconds: its wave keeps the first %.2f seconds\n",
                 name.c_str(), kClipSeconds, kClipSeconds);
  }
  // The whole frames have been expanded; a damaged clip is still named.
  const std::size_t expanded = std::min<std::size_t>(streamLength, kStreamInputCap);
  const auto frameSize = static_cast<std::size_t>(context.StreamBlockSize());
  if (headerCut) {
    Say(messages, "Damaged clip file %s: it is shorter than its 8-byte header\n", name);
    return Outcome::kConvertedWithLoss;
  }
  if (frameSize > 0 && expanded % frameSize != 0) {
    Say(messages, "Damaged clip file %s: its last frame is incomplete\n", name);
    return Outcome::kConvertedWithLoss;
  }
  return Outcome::kConverted;
}

// Runs one file's conversion. Running out of memory stops the run with a
// message naming the file; the output being written is dropped on the way
// out, so nothing half-written is left.
Outcome ConvertFile(Mode mode, bool convert, const std::string& name, std::FILE* messages) {
  // Opened as it is spelt, such a name would read or write another file.
  if (windows_names::SystemWouldRename(name)) {
    std::fprintf(messages, "Can't use the name %s: %s\n", name.c_str(), windows_names::kTrailingDotOrSpaceReason);
    return Outcome::kStop;
  }
  try {
    return mode == Mode::kCompress ? CompressFile(name, convert, messages) : ExpandFile(name, messages);
  } catch (const std::bad_alloc&) {
    Say(messages, "Not enough memory to convert %s\n", name);
    return Outcome::kStop;
  }
}

// What a double-click shows: what Voxpak is for and how to use it from there.
constexpr const char* kDesktopUsage =
    "Voxpak compresses speech recordings (.wav) into the game's clip files (.lh),\n"
    "and expands clip files back into wave files.\n"
    "\n"
    "Drop files on voxpak.exe to convert them:\n"
    "  a wave file becomes a clip file beside it (radio1.wav gives radio1.lh);\n"
    "    a recording in another format (44100 Hz, stereo, 24-bit, ...) is\n"
    "    converted to 8000 Hz 16-bit mono on its way into the clip;\n"
    "  a clip file becomes a wave file beside it (radio1.lh gives radio1.wav).\n"
    "Quillmend compresses many wave files at once. From a command prompt,\n"
    "\"voxpak --help\" shows the options.\n";

// Started from the desktop, each file is converted the way its contents ask:
// a wave is compressed, converted when need be, and a clip expanded. Nothing,
// after saying why, for a folder or another kind of file, whose bytes taken
// as a clip would give noise.
std::optional<Mode> DesktopMode(const std::string& name, bool& convert, std::FILE* messages) {
  convert = BeginsAsWaveFile(name);
  if (convert) return Mode::kCompress;
  if (IsFolder(name)) {
    Say(messages, "%s is a folder: drop the wave files in it on voxpak.exe, or the folder on Quillmend's window\n",
        name);
    return std::nullopt;
  }
  // A file that cannot be read is named by expanding's own message.
  if (HasExtension(name, ".lh") || !IsReadableFile(name)) return Mode::kExpand;
  Say(messages, "%s is neither a wave file nor a clip file (.lh), so Voxpak leaves it as it is\n", name);
  return std::nullopt;
}

// After a failure that stops the run, the names that were not handled.
void NameTheRest(std::span<const char* const> rest, std::FILE* messages) {
  if (rest.empty()) return;
  std::fputs("Not attempted:", messages);
  for (std::size_t i = 0; i < rest.size(); ++i) std::fprintf(messages, "%s %s", i == 0 ? "" : ",", rest[i]);
  std::fputs("\n", messages);
}

}  // namespace

int RunVoxpak(std::span<const char* const> arguments, std::FILE* messages, Start start) {
  if (start == Start::kDesktop && arguments.empty()) {
    std::fputs(kDesktopUsage, messages);
    return 0;
  }
  Mode mode = Mode::kExpand;
  bool convert = false;
  std::size_t next = 0;
  for (; next < arguments.size() && arguments[next][0] == '-'; ++next) {
    const char* option = arguments[next];
    if (std::strcmp(option, "--convert") == 0) {
      // Converting is a way of compressing.
      mode = Mode::kCompress;
      convert = true;
    } else if (option[1] == 'c') {
      mode = Mode::kCompress;
    } else if (option[1] == 'e') {
      mode = Mode::kExpand;
    } else {
      std::fprintf(messages, "Unknown option %s\n", option);
      return 1;
    }
  }

  // Files dropped on the program come without options.
  const bool byContents = start == Start::kDesktop && next == 0;
  bool anyFailed = false;
  for (; next < arguments.size(); ++next) {
    const std::string name = arguments[next];
    if (byContents) {
      const auto chosen = DesktopMode(name, convert, messages);
      if (!chosen) {
        anyFailed = true;
        continue;
      }
      mode = *chosen;
    }
    const Outcome outcome = ConvertFile(mode, convert, name, messages);
    // Each dropped file is a task of its own: one that fails costs only itself.
    if (outcome == Outcome::kStop && byContents) {
      anyFailed = true;
      continue;
    }
    if (outcome == Outcome::kStop) {
      NameTheRest(arguments.subspan(next + 1), messages);
      return 1;
    }
    if (outcome != Outcome::kConversionFailed && start == Start::kDesktop) {
      Say(messages, "Wrote %s\n", OutputName(name, mode));
    }
    if (outcome != Outcome::kConverted) anyFailed = true;
  }
  return anyFailed ? 1 : 0;
}
