#pragma once
// A listing that an editor saved as UTF-16 ("Unicode"), read as the same
// characters in UTF-8, so that the import takes it the way it takes a listing
// saved as UTF-8: line by line, with its characters converted to the
// game's code page.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "byte_stream.h"

namespace quillmend {

enum class Utf16ByteOrder { LittleEndian, BigEndian };

// The byte order that the listing's byte order mark (FF FE or FE FF) gives,
// if it starts with one; the listing is back at its first byte afterwards.
std::optional<Utf16ByteOrder> ReadUtf16ByteOrderMark(ByteSource& listing);

// The listing's characters in UTF-8, its byte order mark included (it comes
// out as the UTF-8 one). What is not UTF-16 (a lone surrogate, an odd byte
// at the end) comes out as the byte FF, which no UTF-8 sequence holds.
class Utf16AsUtf8Source final : public ByteSource {
 public:
  Utf16AsUtf8Source(ByteSource& utf16, Utf16ByteOrder order) : utf16_(utf16), order_(order) {}

  std::size_t Read(std::span<char> into) override;
  bool HasFailed() const override { return utf16_.HasFailed(); }
  bool Rewind() override;
  int SystemError() const override { return utf16_.SystemError(); }

  // What stands for a byte sequence that is not UTF-16.
  static constexpr char kNotUtf16 = '\xFF';

 private:
  // Turns the next bytes of the UTF-16 listing into UTF-8; false at its end.
  bool Decode();
  void Append(char32_t character);

  ByteSource& utf16_;
  Utf16ByteOrder order_;
  std::vector<char> raw_ = std::vector<char>(1 << 15);
  std::string carried_;     // a unit cut at the end of the last raw read
  std::optional<char16_t> highSurrogate_;
  std::string decoded_;
  std::size_t decodedAt_ = 0;
  bool ended_ = false;
};

}  // namespace quillmend
