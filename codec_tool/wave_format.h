// What the "fmt " chunk of a wave file says: its fields, a description for
// messages, and the sample layout that the converting reader can take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr std::uint16_t kFormatPcm = 0x0001;
inline constexpr std::uint16_t kFormatFloat = 0x0003;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The record's fields; those that the chunk is too short to hold are 0.
struct WaveFormatRecord {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  // For an extensible record: the format tag that its subformat stands for,
  // or nothing when the record is too short or names no standard subformat.
  std::optional<std::uint16_t> subformatTag;

  // The tag that says how the samples are coded (the subformat's, when
  // extensible); nothing for an extensible record without a known subformat.
  std::optional<std::uint16_t> SampleTag() const;
};

// Reads the record from the first size bytes of the chunk's data.
WaveFormatRecord ParseFormatRecord(const std::uint8_t* bytes, std::size_t size);

// "22050 Hz, 2 channels, 16 bits", "48000 Hz, 1 channel, 32-bit float",
// "IMA ADPCM, 22050 Hz, 1 channel, 4 bits"; fields that contradict the others
// (frame size, bytes per second) are added.
std::string DescribeFormat(const WaveFormatRecord& record);

enum class SampleType { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32 };

struct SampleLayout {
  SampleType type;
  int channels;
  std::uint32_t samplesPerSecond;
  std::size_t frameBytes;  // all channels of one sample time
};

inline constexpr int kMaxConvertedChannels = 8;
inline constexpr std::uint32_t kMaxConvertedRate = 192000;

// The layout of an uncompressed format that the converting reader takes,
// or nothing, with reason set to the message line (its line end included)
// that says why the file named name is refused.
std::optional<SampleLayout> ConvertibleLayout(const WaveFormatRecord& record, const std::string& name,
                                              std::string& reason);
