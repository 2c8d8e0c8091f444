// Builds RIFF files byte by byte for the tests, lies in size fields included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WaveBytes {
 public:
  WaveBytes& Text(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  WaveBytes& U16(std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
  }
  WaveBytes& U32(std::uint32_t value) { return U16(value).U16(value >> 16); }
  WaveBytes& Fill(std::size_t count, std::uint8_t value) {
    bytes.insert(bytes.end(), count, value);
    return *this;
  }
  // A chunk with its true size and its pad byte.
  WaveBytes& Chunk(const std::string& id, const std::vector<std::uint8_t>& data) {
    Text(id).U32(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 == 1) bytes.push_back(0);
    return *this;
  }
  // The format record with the given size, 14 to 18 bytes of it meaningful.
  static std::vector<std::uint8_t> Format(std::uint32_t size, std::uint16_t channels = 1,
                                          std::uint32_t rate = 8000, std::uint16_t bits = 16) {
    WaveBytes record;
    record.U16(1).U16(channels).U32(rate).U32(rate * 2 * channels).U16(2 * channels).U16(bits).U16(0);
    record.bytes.resize(size, 0);
    return record.bytes;
  }
  // A format record of any kind: tag 1 (integer PCM), 3 (float) or a
  // compressed one, with the frame size and byte rate that the fields imply.
  static std::vector<std::uint8_t> AnyFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                             std::uint16_t bits) {
    const std::uint32_t frame = channels * ((bits + 7u) / 8u);
    WaveBytes record;
    record.U16(tag).U16(channels).U32(rate).U32(rate * frame).U16(frame).U16(bits);
    return record.bytes;
  }
  // The same as an extensible record of 40 bytes whose subformat stands for tag.
  static std::vector<std::uint8_t> Extensible(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                              std::uint16_t bits) {
    WaveBytes record;
    record.bytes = AnyFormat(0xFFFE, channels, rate, bits);
    record.U16(22).U16(bits).U32(0).U16(tag).U16(0);
    for (std::uint8_t byte : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
      record.bytes.push_back(byte);
    }
    return record.bytes;
  }
  // "RIFF", its size (the true one unless given), "WAVE", then body.
  static std::vector<std::uint8_t> Riff(const WaveBytes& body, std::int64_t size = -1) {
    WaveBytes file;
    file.Text("RIFF").U32(size >= 0 ? static_cast<std::uint32_t>(size)
                                    : static_cast<std::uint32_t>(body.bytes.size() + 4));
    file.Text("WAVE");
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    return file.bytes;
  }

  std::vector<std::uint8_t> bytes;
};
