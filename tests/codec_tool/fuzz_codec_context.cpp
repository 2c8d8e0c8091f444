// The codec context against a library whose every answer comes from the fuzz
// input: block sizes, results, consumed and produced counts. Whatever the
// library reports, the context must never write past the caller's area or
// buffer, never loop without progress, and report lengths that fit.
#include <cstdlib>
#include <vector>

#include "codec_context.h"
#include "fake_st80w.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  const std::uint8_t* Rest() const { return data_ + position_; }
  std::size_t RestSize() const { return position_ < size_ ? size_ - position_ : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

fake_st80w::Response NextResponse(Input& input) {
  static constexpr std::int32_t kResults[] = {0, 1, -1, -2, -3, 441};
  fake_st80w::Response response;
  const std::uint8_t kind = input.Byte();
  response.result = kResults[kind % 6];
  if (kind & 0x10) response.consumed = static_cast<std::int16_t>(input.Word());
  if (kind & 0x20) response.produced = input.Word();
  return response;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  fake_st80w::Script script;
  script.pcmBlockSize = input.Word();
  script.streamBlockSize = input.Word();
  const int responses = input.Byte() % 16;
  for (int i = 0; i < responses; ++i) {
    script.decodeResponses.push_back(NextResponse(input));
    script.encodeResponses.push_back(NextResponse(input));
  }
  fake_st80w::Reset(std::move(script));

  CodecContext context;
  context.Open();
  // The same bytes serve as stream and as PCM; lengths beyond the caps are
  // exercised by claiming more than there is only up to what is present.
  std::vector<std::uint8_t> bytes(input.Rest(), input.Rest() + input.RestSize());
  std::vector<std::uint8_t> area(253 * 441);
  std::int32_t expanded = -7;
  if (context.Expand(bytes.data(), static_cast<std::int32_t>(bytes.size()), area, &expanded) == 1 &&
      (expanded < 0 || static_cast<std::size_t>(expanded) > area.size())) {
    std::abort();
  }
  std::vector<std::uint8_t> stream;
  std::int32_t compressed = -7;
  const int result =
      context.Compress(bytes.data(), static_cast<std::int32_t>(bytes.size()), stream, &compressed);
  if (stream.size() != static_cast<std::size_t>(kCompressBufferSize)) std::abort();
  if (result == 1 && (compressed < 0 || compressed > kCompressBufferSize)) std::abort();
  return 0;
}
