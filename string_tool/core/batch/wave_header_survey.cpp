#include "wave_header_survey.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace quillmend {
namespace {

using Kind = WaveHeaderSurvey::Kind;

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::uint32_t Little(const unsigned char* bytes, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Where the "fmt " chunk's data starts and how long it says it is, found by
// walking the chunks after "RIFF....WAVE"; each step moves forward.
bool FindFormatChunk(std::FILE* file, std::uint32_t& size) {
  unsigned char header[12];
  if (std::fread(header, 1, 12, file) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return false;
  }
  // Voxpak looks no further than the form's end; a lying size ends the walk
  // at the file's end instead, as the reads fail there.
  const std::uint64_t formEnd = 8 + std::uint64_t{Little(header + 4, 4)};
  std::uint64_t position = 12;
  while (position + 8 <= formEnd) {
    if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0 || std::fread(header, 1, 8, file) != 8) {
      return false;
    }
    size = Little(header + 4, 4);
    if (std::memcmp(header, "fmt ", 4) == 0) return true;
    position += 8 + std::uint64_t{size} + (size & 1u);
    if (position > 0x7FFFFFFF) return false;  // beyond what a header walk needs
  }
  return false;
}

const char* Plural(unsigned count) { return count == 1 ? "" : "s"; }

}  // namespace

WaveHeaderSurvey SurveyWaveHeader(const std::string& path) {
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  std::uint32_t size = 0;
  if (!file || !FindFormatChunk(file.get(), size)) return {};
  unsigned char record[40] = {};
  const std::size_t wanted = size < sizeof record ? size : sizeof record;
  if (size < 14 || std::fread(record, 1, wanted, file.get()) != wanted) return {};

  const std::uint32_t tag = Little(record, 2);
  const std::uint32_t channels = Little(record + 2, 2);
  const std::uint32_t rate = Little(record + 4, 4);
  const std::uint32_t bytesPerSecond = Little(record + 8, 4);
  const std::uint32_t frameBytes = Little(record + 12, 2);
  if (size <= 18 && tag == 1 && channels == 1 && rate == 8000 && bytesPerSecond == 16000 && frameBytes == 2) {
    return {Kind::kTaken, ""};
  }
  if (size < 16) return {};
  const std::uint32_t bits = Little(record + 14, 2);
  // An extensible header names its sample coding by a subformat whose
  // first two bytes are the plain format tag.
  static const unsigned char kSubformatRest[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  std::uint32_t coding = tag;
  if (tag == 0xFFFE) {
    coding = size >= 40 && std::memcmp(record + 26, kSubformatRest, sizeof kSubformatRest) == 0 ? Little(record + 24, 2) : 0;
  }
  const bool integer = coding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floating = coding == 3 && bits == 32;
  if ((!integer && !floating) || channels < 1 || channels > 8 || rate < 1 || rate > 192000 ||
      frameBytes != channels * bits / 8) {
    return {};
  }
  return {Kind::kConvertible, std::to_string(rate) + " Hz, " + std::to_string(channels) + " channel" +
                                 Plural(channels) + ", " +
                                 (floating ? std::string("32-bit float") : std::to_string(bits) + " bits")};
}

ConversionSurvey SurveyConversions(const std::vector<std::string>& paths) {
  ConversionSurvey survey;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    WaveHeaderSurvey wave = SurveyWaveHeader(paths[i]);
    if (wave.kind == Kind::kConvertible) {
      if (survey.count++ == 0) survey.first = i;
      survey.formats.push_back(std::move(wave.format));
    } else {
      survey.formats.emplace_back();
    }
  }
  return survey;
}

}  // namespace quillmend
