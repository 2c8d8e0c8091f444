// What the library writes into the two description areas that its callers
// ask for. All multi-byte values are little-endian.
//
// The 122-byte info record (ordinal 8):
//   offset  size  content
//   0       64    "ST80W 8 kbit/s CELP speech codec", NUL-padded ASCII
//   64      2     layout version of this record: 1
//   66      2     input sample rate, Hz: 8000
//   68      2     input bits per sample: 16
//   70      2     channels: 1
//   72      2     output sample rate, Hz: 22050
//   74      2     output bits per sample: 8 (unsigned)
//   76      2     bit rate of the stream, bit/s: 8000
//   78      2     samples per frame: 160
//   80      2     stream bytes per frame: 20
//   82      2     output bytes per frame: 441
//   84      2     resampler delay in 8 kHz samples: 8
//   86      24    zero
//   110     2     PCM block size, bytes: 320 (one frame)
//   112     2     stream block size, bytes: 20 (one frame)
//   114     4     most PCM bytes one encoder call consumes: 320
//   118     4     most output bytes one decoder call writes: 441
// A caller that passes a smaller size gets the first size bytes.
//
// The 56-byte query area (ordinal 7):
//   0       8     "ST80W", NUL-padded ASCII
//   8       2     layout version of this area: 1
//   10      2     stream format version: 1
//   12      2     stream bytes per frame: 20
//   14      2     PCM bytes per frame: 320
//   16      40    "CELP 8 kbit/s, 22050 Hz 8-bit out", NUL-padded
#pragma once

#include <array>
#include <cstdint>

namespace speech_codec {

inline constexpr int kInfoRecordSize = 122;
inline constexpr int kQueryAreaSize = 56;
inline constexpr int kPcmBlockBytes = 320;
inline constexpr int kStreamBlockBytes = 20;

std::array<std::uint8_t, kInfoRecordSize> MakeInfoRecord();
std::array<std::uint8_t, kQueryAreaSize> MakeQueryArea();

}  // namespace speech_codec
