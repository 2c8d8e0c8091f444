/*
 * Presents a UTF-16 listing as a stream of UTF-8 bytes. Read hands out bytes from a decoded buffer
 * and has Decode refill it from the next raw chunk when it is used up; Decode joins bytes into
 * units and units into characters, which Append encodes. Half a unit or a high surrogate at the
 * end of a chunk is held over for the next, so the result does not depend on where chunks end.
 * Rewind therefore has to clear that held state as well as the buffer.
 */
#include "utf16_listing.h"

#include <algorithm>
#include <array>

namespace quillmend {

std::optional<Utf16ByteOrder> ReadUtf16ByteOrderMark(ByteSource& listing) {
  std::array<char, 2> start{};
  const std::size_t count = listing.Read(start);
  // The mark is left in the listing; decoded like any other character, it comes out as EF BB BF.
  listing.Rewind();
  if (count < start.size()) return std::nullopt;
  if (start[0] == '\xFF' && start[1] == '\xFE') return Utf16ByteOrder::LittleEndian;
  if (start[0] == '\xFE' && start[1] == '\xFF') return Utf16ByteOrder::BigEndian;
  return std::nullopt;
}

std::size_t Utf16AsUtf8Source::Read(std::span<char> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    if (decodedAt_ == decoded_.size()) {
      decoded_.clear();
      decodedAt_ = 0;
      if (!Decode()) break;
      // Decode can succeed and still add nothing, as when a chunk holds only a high surrogate, so
      // the buffer is checked again before copying.
      continue;
    }
    const std::size_t count = std::min(into.size() - filled, decoded_.size() - decodedAt_);
    std::copy_n(decoded_.data() + decodedAt_, count, into.data() + filled);
    decodedAt_ += count;
    filled += count;
  }
  return filled;
}

bool Utf16AsUtf8Source::Rewind() {
  carried_.clear();
  highSurrogate_.reset();
  decoded_.clear();
  decodedAt_ = 0;
  ended_ = false;
  return utf16_.Rewind();
}

bool Utf16AsUtf8Source::Decode() {
  // Once the end has been seen, the source is not read again until Rewind.
  if (ended_) return false;
  std::string units = carried_;
  const std::size_t count = utf16_.Read(raw_);
  units.append(raw_.data(), count);
  carried_.clear();
  if (count == 0) {
    ended_ = true;
    // An unpaired high surrogate, then half a unit, end the listing.
    if (highSurrogate_) decoded_ += kNotUtf16;
    highSurrogate_.reset();
    if (!units.empty()) decoded_ += kNotUtf16;
    return !decoded_.empty();
  }
  // Rounds down to an even count: of 7 bytes, 6 are decoded now and the last is put before the
  // next chunk.
  const std::size_t whole = units.size() & ~std::size_t{1};
  carried_ = units.substr(whole);
  for (std::size_t at = 0; at < whole; at += 2) {
    const auto first = static_cast<unsigned char>(units[at]);
    const auto second = static_cast<unsigned char>(units[at + 1]);
    const auto unit = static_cast<char16_t>(order_ == Utf16ByteOrder::LittleEndian ? second << 8 | first
                                                                                  : first << 8 | second);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (highSurrogate_) {
      if (low) {
        // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        Append(0x10000 + ((static_cast<char32_t>(*highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_.reset();
        continue;
      }
      // The high surrogate had no partner, but the current unit still counts: it goes on to the
      // checks below, where it may start a new pair.
      decoded_ += kNotUtf16;
      highSurrogate_.reset();
    }
    if (high) {
      highSurrogate_ = unit;
    } else if (low) {
      decoded_ += kNotUtf16;
    } else {
      Append(unit);
    }
  }
  return true;
}

// Surrogates do not get this far, since Decode pairs or replaces them. U+00E9 takes the two-byte
// form: C0 | 3 and 80 | 29 give C3 A9.
void Utf16AsUtf8Source::Append(char32_t character) {
  if (character < 0x80) {
    decoded_ += static_cast<char>(character);
  } else if (character < 0x800) {
    decoded_ += static_cast<char>(0xC0 | character >> 6);
    decoded_ += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    decoded_ += static_cast<char>(0xE0 | character >> 12);
    decoded_ += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    decoded_ += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    decoded_ += static_cast<char>(0xF0 | character >> 18);
    decoded_ += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    decoded_ += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    decoded_ += static_cast<char>(0x80 | (character & 0x3F));
  }
}

}  // namespace quillmend
