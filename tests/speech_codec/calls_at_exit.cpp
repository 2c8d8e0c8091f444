// Calls the codec library from a global destructor, after main has returned
// and static objects are being destroyed. main uses the library first and
// leaves one instance of each kind open, so any static object the library
// made on that first use is destroyed, with what it held, before this
// program's global object: a library whose state dies at exit fails here (a
// sanitizer report, a crash or a wrong result).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "st80w.h"

namespace {

bool RoundTripOneFrame() {
  const St80Handle encoder = St80OpenEncoder(1);
  const St80Handle decoder = St80OpenDecoder(1);
  if (encoder == 0 || decoder == 0) return false;
  std::array<std::uint8_t, 320> pcm{};
  for (std::size_t n = 0; n < pcm.size(); n += 2) pcm[n + 1] = static_cast<std::uint8_t>(n * 7);
  std::array<std::uint8_t, 20> stream{};
  std::uint16_t pcm_count = pcm.size();
  std::uint16_t stream_count = 0;
  if (St80Encode(encoder, pcm.data(), &pcm_count, stream.data(), &stream_count) != 0 || stream_count != 20) {
    return false;
  }
  std::array<std::uint8_t, 441> output{};
  std::int32_t stream_in = 20;
  std::int32_t output_count = 0;
  if (St80Decode(decoder, stream.data(), &stream_in, output.data(), &output_count) != 0 || output_count != 441) {
    return false;
  }
  return St80CloseEncoder(encoder) == 0 && St80CloseDecoder(decoder) == 0;
}

struct CallsAtExit {
  ~CallsAtExit() {
    if (!RoundTripOneFrame()) {
      std::fputs("calls_at_exit: the library failed when called from a global destructor\n", stderr);
      std::_Exit(1);
    }
    std::fputs("calls_at_exit: the library worked after main returned\n", stderr);
  }
} calls_at_exit;

}  // namespace

int main() {
  // Left open on purpose: a program may end with instances still open.
  if (St80OpenEncoder(1) == 0 || St80OpenDecoder(1) == 0) return 1;
  return RoundTripOneFrame() ? 0 : 1;
}
