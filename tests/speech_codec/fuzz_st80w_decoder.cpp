// Any bytes through the decoder operation, offered in chunks whose sizes
// the input's first byte chooses: no crash, no undefined behaviour, and
// never more output than 441 bytes per 20 stream bytes consumed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "st80w.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int chunk = 1 + data[0] % 40;
  const St80Handle decoder = St80OpenDecoder(1);
  std::vector<std::uint8_t> output(441);
  std::size_t consumed = 0, produced_total = 0;
  std::int32_t produced = 320;
  for (std::size_t at = 1; at < size;) {
    std::int32_t offered = static_cast<std::int32_t>(std::min<std::size_t>(chunk, size - at));
    if (St80Decode(decoder, data + at, &offered, output.data(), &produced) != 0) std::abort();
    if (offered < 1 || produced < 0 || produced > 441) std::abort();
    at += offered;
    consumed += offered;
    produced_total += produced;
    if (produced_total > consumed / 20 * 441) std::abort();
  }
  St80CloseDecoder(decoder);
  return 0;
}
