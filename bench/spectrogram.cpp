/*
 * Turns each signal into a band of grey pixels, one column per frame and one row per frequency
 * bin, and stacks the bands into one image. The image is then wrapped as a PNG by hand: rows with
 * a filter byte go into a stored zlib stream, which goes into checksummed chunks. No compression
 * library is needed, at the cost of a file slightly larger than its pixels.
 */
#include "spectrogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "frames.h"
#include "power_spectra.h"

namespace bench {
namespace {

constexpr FrameLayout kPictureFrames{512, 128};  // 23 ms, a column every 5.8 ms
constexpr std::size_t kRowsPerSignal = 256;      // one per bin, 43 Hz each
constexpr std::size_t kSeparatorRows = 4;
constexpr double kRangeDb = 100.0;

// Works bit by bit, lowest bit first, and returns the register without the final inversion, which
// PutChunk applies.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void PutChunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data) {
  PutBigEndian(file, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  PutBigEndian(file, Crc32(body.data(), body.size()) ^ 0xffffffffu);
}

// The zlib stream of raw, in stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t offset = 0;
  // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465, the
  // second marked final. Testing at the end gives empty input its one final block too.
  do {
    const std::size_t size = std::min<std::size_t>(65535, raw.size() - offset);
    out.push_back(offset + size == raw.size() ? 1 : 0);
    // The length goes low byte first, followed by its complement; the checksum at the end of the
    // stream is high byte first.
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(~size));
    out.push_back(static_cast<std::uint8_t>(~size >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(offset), raw.begin() + static_cast<long>(offset + size));
    offset += size;
  } while (offset < raw.size());
  // Adler-32 over the uncompressed bytes, not over the block headers.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, b << 16 | a);
  return out;
}

}  // namespace

bool WriteSpectrogramPng(const std::filesystem::path& path, const std::vector<std::span<const double>>& signals) {
  std::size_t width = 0;
  // The longest signal sets the width; a shorter one stays black to the right of its last frame.
  for (const auto signal : signals) width = std::max(width, kPictureFrames.CountFor(signal.size()));
  if (width == 0 || signals.empty()) return false;
  const std::size_t height = signals.size() * kRowsPerSignal + (signals.size() - 1) * kSeparatorRows;
  std::vector<std::uint8_t> pixels(width * height, 255);
  // Mean power of a sine of amplitude 32768, the 0 dB point of the picture.
  const double full_scale_power = 32768.0 * 32768.0 / 2.0;
  for (std::size_t s = 0; s < signals.size(); ++s) {
    const PowerSpectra spectra(signals[s], kPictureFrames, kPictureFrames.length);
    const std::size_t top = s * (kRowsPerSignal + kSeparatorRows);
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t row = 0; row < kRowsPerSignal; ++row) {
        // Row 0 shows bin 256 and row 255 shows bin 1, so bin 0, the constant level, is not drawn.
        const std::size_t bin = kRowsPerSignal - row;  // top row: the highest bin
        double db = -kRangeDb;
        // The tiny term keeps the logarithm of a silent bin finite; the clamp then makes it black.
        if (x < spectra.frames()) db = 10.0 * std::log10(spectra.Frame(x)[bin] / full_scale_power + 1e-30);
        // For example, -50 dB gives level 0.5 and grey value 128.
        const double level = std::clamp((db + kRangeDb) / kRangeDb, 0.0, 1.0);
        pixels[(top + row) * width + x] = static_cast<std::uint8_t>(std::lround(255.0 * level));
      }
    }
    // Grey lines go between bands only, matching the height above: two signals take 256 + 4 + 256
    // = 516 rows.
    if (s + 1 < signals.size()) {
      for (std::size_t row = 0; row < kSeparatorRows; ++row) {
        std::fill_n(pixels.begin() + static_cast<long>((top + kRowsPerSignal + row) * width), width, std::uint8_t{128});
      }
    }
  }
  std::vector<std::uint8_t> raw;
  // Each row carries one filter byte ahead of its pixels.
  raw.reserve(height * (width + 1));
  for (std::size_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), pixels.begin() + static_cast<long>(y * width), pixels.begin() + static_cast<long>((y + 1) * width));
  }
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8 bits, greyscale, deflate, no filter, no interlace
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", StoredZlib(raw));
  PutChunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace bench
