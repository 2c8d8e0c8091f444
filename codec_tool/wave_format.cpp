#include "wave_format.h"

#include <cstdio>
#include <cstring>

#include "riff_chunks.h"

namespace {

// Every standard subformat identifier is a format tag followed by these 14
// bytes; the tag is the identifier's first 2 bytes (of a 4-byte field).
constexpr std::uint8_t kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t kExtensibleRecordSize = 40;
constexpr std::size_t kSubformatOffset = 24;

struct NamedTag {
  std::uint16_t tag;
  const char* name;
};
// Compressed formats that recordings are commonly saved in.
constexpr NamedTag kCompressedFormats[] = {
    {0x0002, "Microsoft ADPCM"}, {0x0006, "A-law"},      {0x0007, "mu-law"},
    {0x0011, "IMA ADPCM"},       {0x0031, "GSM 6.10"},   {0x0040, "G.721 ADPCM"},
    {0x0050, "MPEG audio"},      {0x0055, "MP3"},        {0x0161, "Windows Media Audio"},
    {0x00FF, "AAC"},             {0x1610, "AAC"},        {0x2000, "AC-3"},
};

std::string FormatName(std::uint16_t tag) {
  for (const NamedTag& named : kCompressedFormats) {
    if (named.tag == tag) return named.name;
  }
  char text[32];
  std::snprintf(text, sizeof text, "format 0x%04X", static_cast<unsigned>(tag));
  return text;
}

bool IsUncompressed(std::uint16_t tag) { return tag == kFormatPcm || tag == kFormatFloat; }

std::string Counted(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::optional<std::uint16_t> WaveFormatRecord::SampleTag() const {
  if (formatTag == kFormatExtensible) return subformatTag;
  return formatTag;
}

WaveFormatRecord ParseFormatRecord(const std::uint8_t* bytes, std::size_t size) {
  WaveFormatRecord record;
  if (size >= 2) record.formatTag = Read16(bytes);
  if (size >= 4) record.channels = Read16(bytes + 2);
  if (size >= 8) record.samplesPerSecond = Read32(bytes + 4);
  if (size >= 12) record.averageBytesPerSecond = Read32(bytes + 8);
  if (size >= 14) record.blockAlign = Read16(bytes + 12);
  if (size >= 16) record.bitsPerSample = Read16(bytes + 14);
  if (record.formatTag == kFormatExtensible && size >= kExtensibleRecordSize &&
      std::memcmp(bytes + kSubformatOffset + 2, kSubformatTail, sizeof kSubformatTail) == 0) {
    record.subformatTag = Read16(bytes + kSubformatOffset);
  }
  return record;
}

std::string DescribeFormat(const WaveFormatRecord& record) {
  const auto tag = record.SampleTag();
  std::string text;
  if (!tag) {
    text = "an extensible format of unknown kind, ";
  } else if (!IsUncompressed(*tag)) {
    text = FormatName(*tag) + ", ";
  }
  text += std::to_string(record.samplesPerSecond) + " Hz, " + Counted(record.channels, "channel", "channels");
  // A record of 14 bytes ends before the bits per sample.
  if (record.bitsPerSample == 0) return text;
  if (tag == kFormatFloat) {
    text += ", " + std::to_string(record.bitsPerSample) + "-bit float";
  } else {
    text += ", " + Counted(record.bitsPerSample, "bit", "bits");
  }
  if (tag && IsUncompressed(*tag)) {
    const unsigned frameBytes = record.channels * ((record.bitsPerSample + 7u) / 8u);
    if (record.blockAlign != frameBytes) text += ", " + std::to_string(record.blockAlign) + "-byte frames";
    const std::uint64_t bytesPerSecond = std::uint64_t{record.samplesPerSecond} * record.blockAlign;
    if (record.averageBytesPerSecond != bytesPerSecond) {
      text += ", " + std::to_string(record.averageBytesPerSecond) + " bytes per second";
    }
  }
  return text;
}

std::optional<SampleLayout> ConvertibleLayout(const WaveFormatRecord& record, const std::string& name,
                                              std::string& reason) {
  const auto tag = record.SampleTag();
  if (!tag || !IsUncompressed(*tag)) {
    reason = name + " is " + DescribeFormat(record) +
             ": Voxpak converts uncompressed PCM waves only.\n";
    return std::nullopt;
  }
  std::optional<SampleType> type;
  if (*tag == kFormatFloat) {
    if (record.bitsPerSample == 32) type = SampleType::kFloat32;
  } else {
    switch (record.bitsPerSample) {
      case 8: type = SampleType::kUnsigned8; break;
      case 16: type = SampleType::kSigned16; break;
      case 24: type = SampleType::kSigned24; break;
      case 32: type = SampleType::kSigned32; break;
      default: break;
    }
  }
  const std::size_t frameBytes = std::size_t{record.channels} * (record.bitsPerSample / 8u);
  if (!type || record.channels < 1 || record.channels > kMaxConvertedChannels ||
      record.samplesPerSecond < 1 || record.samplesPerSecond > kMaxConvertedRate ||
      record.blockAlign != frameBytes) {
    reason = name + " is " + DescribeFormat(record) +
             "; Voxpak converts 1 to 8 channels of 1 to 192000 Hz with 8-, 16-, 24- or 32-bit "
             "integer or 32-bit float samples.\n";
    return std::nullopt;
  }
  return SampleLayout{*type, record.channels, record.samplesPerSecond, frameBytes};
}
