// A stand-in for the codec library with the same eight operations. Each test
// sets its behaviour (block sizes, handles, the results and counts of
// individual encode and decode calls), and every call is recorded with its
// arguments. Without a script it behaves as a trivial codec: 320 PCM bytes
// become 20 stream bytes, and 20 stream bytes expand to 441 bytes. A block or
// chunk that begins with the bytes "FAIL" is refused with -3, so programs
// can be made to fail on chosen input. When FAKE_ST80W_LOG names a file,
// each call is also appended to it as one line of numbers.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "st80w.h"

namespace fake_st80w {

inline constexpr St80Handle kDefaultDecoderHandle = 0x0DEC;
inline constexpr St80Handle kDefaultEncoderHandle = 0x0E4C;

// How one encode or decode call answers; unset counts keep the default.
struct Response {
  std::int32_t result = 0;
  std::optional<std::int64_t> consumed;
  std::optional<std::int64_t> produced;  // bytes written, filled with 0xAB
};

struct Script {
  std::uint16_t pcmBlockSize = 320;
  std::uint16_t streamBlockSize = 20;
  St80Handle decoderHandle = kDefaultDecoderHandle;  // 0: opening fails
  St80Handle encoderHandle = kDefaultEncoderHandle;
  std::deque<Response> encodeResponses;  // used in call order, then the default
  std::deque<Response> decodeResponses;
};

struct Call {
  int ordinal = 0;
  std::uint32_t handle = 0;           // ordinals 2, 3, 5, 6
  std::int32_t argument = 0;          // ordinals 1, 4: the mode; 8: the record size
  const std::uint8_t* input = nullptr;  // ordinals 2, 5
  std::int64_t inputCountIn = 0, inputCountOut = 0;
  std::int64_t outputCountIn = 0, outputCountOut = 0;
};

// Sets the behaviour for the calls that follow and clears the record.
void Reset(Script script = {});
const std::vector<Call>& Calls();

}  // namespace fake_st80w
