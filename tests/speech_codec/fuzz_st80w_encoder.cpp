// Any bytes as PCM through the encoder operation, then the stream it gives
// through the decoder: no crash, no undefined behaviour, one stream byte
// per 16 PCM bytes at most.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "st80w.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int chunk = 1 + data[0] * 3;
  const St80Handle encoder = St80OpenEncoder(1);
  std::vector<std::uint8_t> stream;
  std::size_t consumed = 0;
  for (std::size_t at = 1; at < size;) {
    std::uint8_t out[20];
    std::uint16_t offered = static_cast<std::uint16_t>(std::min<std::size_t>(chunk, size - at));
    std::uint16_t produced = 20;
    if (St80Encode(encoder, data + at, &offered, out, &produced) != 0) std::abort();
    if (offered < 1 || produced > 20) std::abort();
    at += offered;
    consumed += offered;
    stream.insert(stream.end(), out, out + produced);
    if (stream.size() > consumed / 16) std::abort();
  }
  St80CloseEncoder(encoder);
  const St80Handle decoder = St80OpenDecoder(1);
  std::uint8_t output[441];
  std::int32_t produced = 320;
  for (std::size_t at = 0; at < stream.size(); at += 20) {
    std::int32_t offered = 20;
    if (St80Decode(decoder, stream.data() + at, &offered, output, &produced) != 0 || produced != 441) std::abort();
  }
  St80CloseDecoder(decoder);
  return 0;
}
