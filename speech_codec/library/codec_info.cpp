// The info record and the query area (layout in codec_info.h).
#include <cstring>

#include "library/codec_info.h"
#include "speech_codec.h"

namespace speech_codec {
namespace {
// Both areas start as zeroed arrays, and small helpers write numbers low byte first, whatever the
// host's byte order, and text without its terminator. The zero fill therefore supplies the NUL
// padding and the unused bytes. The helpers check no bounds, so each offset must leave room for
// its value.
template <std::size_t N>
void Put16(std::array<std::uint8_t, N>& area, int offset, unsigned value) {
  area[offset] = static_cast<std::uint8_t>(value & 0xff);
  area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
template <std::size_t N>
void Put32(std::array<std::uint8_t, N>& area, int offset, unsigned value) {
  Put16(area, offset, value & 0xffff);
  Put16(area, offset + 2, value >> 16);
}
template <std::size_t N>
void PutText(std::array<std::uint8_t, N>& area, int offset, const char* text) {
  std::memcpy(area.data() + offset, text, std::strlen(text));
}
}  // namespace

std::array<std::uint8_t, kInfoRecordSize> MakeInfoRecord() {
  std::array<std::uint8_t, kInfoRecordSize> record{};
  PutText(record, 0, "ST80W 8 kbit/s CELP speech codec");
  // Order is layout: entry i lands at 64 + 2 * i, so the eleventh sits at 84 and bytes 86 to 109
  // stay zero.
  const unsigned fields[] = {1, 8000, 16, 1, 22050, 8, 8000, kFrameSamples, kFrameBytes, kOutputBytesPerFrame, 8};
  for (int i = 0; i < 11; ++i) Put16(record, 64 + 2 * i, fields[i]);
  Put16(record, 110, kPcmBlockBytes);
  Put16(record, 112, kStreamBlockBytes);
  Put32(record, 114, kPcmBlockBytes);
  Put32(record, 118, kOutputBytesPerFrame);
  return record;
}

std::array<std::uint8_t, kQueryAreaSize> MakeQueryArea() {
  std::array<std::uint8_t, kQueryAreaSize> area{};
  PutText(area, 0, "ST80W");
  Put16(area, 8, 1);
  Put16(area, 10, 1);
  Put16(area, 12, kStreamBlockBytes);
  Put16(area, 14, kPcmBlockBytes);
  // The 33 characters end at byte 48, leaving seven NULs.
  PutText(area, 16, "CELP 8 kbit/s, 22050 Hz 8-bit out");
  return area;
}

}  // namespace speech_codec
