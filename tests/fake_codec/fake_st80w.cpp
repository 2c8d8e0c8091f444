/*
 * Stands in for the speech codec with simple arithmetic, so that callers can be tested with
 * predictable output. The exported functions pass through shared helpers that consult a script for
 * handles, block sizes and prepared responses, and record each call. Script and call list are
 * plain globals, so calls are expected from one thread at a time; Reset replaces the first and
 * clears the second before a new scenario.
 */
#include "fake_st80w.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fake_st80w {
namespace {

Script script;
std::vector<Call> calls;

// The log is opened for appending and closed again on each call, so its lines are on file even if
// the program ends early. The operation's number comes first, where the program tests read it.
void Record(const Call& call) {
  calls.push_back(call);
  if (const char* logName = std::getenv("FAKE_ST80W_LOG")) {
    if (std::FILE* log = std::fopen(logName, "a")) {
      std::fprintf(log, "%d %u %d %lld %lld %lld %lld\n", call.ordinal, call.handle, call.argument,
                   static_cast<long long>(call.inputCountIn), static_cast<long long>(call.inputCountOut),
                   static_cast<long long>(call.outputCountIn),
                   static_cast<long long>(call.outputCountOut));
      std::fclose(log);
    }
  }
}

// The length is tested first, so memcmp does not read past an input shorter than 4 bytes.
bool StartsWithFailMarker(const std::uint8_t* bytes, std::int64_t count) {
  return count >= 4 && std::memcmp(bytes, "FAIL", 4) == 0;
}

std::optional<Response> NextResponse(std::deque<Response>& responses) {
  if (responses.empty()) return std::nullopt;
  // Copied out before pop_front, which destroys the element.
  Response response = responses.front();
  responses.pop_front();
  return response;
}

// The shared body of encode and decode: default counts from the trivial
// codec, overridden by a scripted response when there is one.
template <typename Count>
std::int32_t Convert(int ordinal, St80Handle handle, St80Handle expected, const std::uint8_t* input,
                     Count* inputCount, std::uint8_t* output, Count* outputCount,
                     std::deque<Response>& responses, std::int64_t (*defaultProduced)(std::int64_t)) {
  // Keeps the incoming counts before they are overwritten; the outgoing ones are filled in just
  // before the call is recorded.
  Call call{ordinal, handle, 0, input, *inputCount, 0, *outputCount, 0};
  std::int32_t result = 0;
  std::int64_t consumed = *inputCount;
  std::int64_t produced = defaultProduced(consumed);
  // Taken before the handle is checked, so a call with a bad handle uses up a scripted response
  // too.
  const auto response = NextResponse(responses);
  if (handle != expected || handle == 0) {
    result = kSt80BadHandle;
  } else if (response) {
    result = response->result;
    consumed = response->consumed.value_or(consumed);
    produced = response->produced.value_or(produced);
    // A scripted count may be negative. The fill is then empty, but the negative value still goes
    // to the caller's count. For a positive one the output buffer must be large enough.
    std::fill_n(output, std::max<std::int64_t>(produced, 0), std::uint8_t{0xAB});
  } else if (StartsWithFailMarker(input, consumed)) {
    result = kSt80Failure;
  } else {
    // A deterministic digest of the input, so outputs show where they came from.
    for (std::int64_t i = 0; i < produced; ++i) output[i] = input[i * consumed / produced];
  }
  // After a bad handle or a failure the caller's counts stay as they were; other results, scripted
  // ones included, update both.
  if (result != kSt80BadHandle && result != kSt80Failure) {
    *inputCount = static_cast<Count>(consumed);
    *outputCount = static_cast<Count>(produced);
  }
  call.inputCountOut = *inputCount;
  call.outputCountOut = *outputCount;
  Record(call);
  return result;
}

// A 320-byte block gives 20 bytes; the division drops remainders, so 100 bytes would give 6.
std::int64_t EncodedSize(std::int64_t pcmBytes) { return pcmBytes / 16; }
// 20 bytes give 441. Multiplying first keeps partial frames: 30 bytes give 661.
std::int64_t DecodedSize(std::int64_t streamBytes) { return streamBytes * 441 / 20; }

St80Handle Open(int ordinal, std::int32_t mode, St80Handle handle) {
  Record(Call{ordinal, 0, mode});
  return handle;
}

std::int32_t Close(int ordinal, St80Handle handle) {
  Record(Call{ordinal, handle});
  return 0;
}

}  // namespace

void Reset(Script newScript) {
  script = std::move(newScript);
  calls.clear();
}

// The reference stays valid across Reset, but the list it shows is emptied then.
const std::vector<Call>& Calls() { return calls; }

}  // namespace fake_st80w

using namespace fake_st80w;

extern "C" {

St80Handle ST80W_CALL St80OpenEncoder(std::int32_t mode) {
  return Open(1, mode, script.encoderHandle);
}

// The encoder's counts are 16 bits wide and the decoder's 32, which is why Convert is a template.
std::int32_t ST80W_CALL St80Encode(St80Handle encoder, const std::uint8_t* pcm,
                                   std::uint16_t* pcmCount, std::uint8_t* stream,
                                   std::uint16_t* streamCount) {
  return Convert(2, encoder, script.encoderHandle, pcm, pcmCount, stream, streamCount,
                 script.encodeResponses, EncodedSize);
}

std::int32_t ST80W_CALL St80CloseEncoder(St80Handle encoder) { return Close(3, encoder); }

St80Handle ST80W_CALL St80OpenDecoder(std::int32_t mode) {
  return Open(4, mode, script.decoderHandle);
}

std::int32_t ST80W_CALL St80Decode(St80Handle decoder, const std::uint8_t* stream,
                                   std::int32_t* streamCount, std::uint8_t* pcm,
                                   std::int32_t* pcmCount) {
  return Convert(5, decoder, script.decoderHandle, stream, streamCount, pcm, pcmCount,
                 script.decodeResponses, DecodedSize);
}

std::int32_t ST80W_CALL St80CloseDecoder(St80Handle decoder) { return Close(6, decoder); }

std::int32_t ST80W_CALL St80Query(void* area) {
  // Overwrites the whole area, so the caller must provide kSt80QueryAreaSize bytes.
  std::memset(area, 0x56, kSt80QueryAreaSize);
  Record(Call{7});
  return 0;
}

std::int32_t ST80W_CALL St80GetInfo(void* info, std::int32_t size) {
  auto* record = static_cast<std::uint8_t*>(info);
  std::memset(record, 0, static_cast<std::size_t>(size));
  // Block sizes are stored low byte first: 320 becomes 0x40, 0x01. The caller's size must cover
  // both fields, since only the clearing above depends on it.
  record[kSt80InfoPcmBlockOffset] = static_cast<std::uint8_t>(script.pcmBlockSize);
  record[kSt80InfoPcmBlockOffset + 1] = static_cast<std::uint8_t>(script.pcmBlockSize >> 8);
  record[kSt80InfoStreamBlockOffset] = static_cast<std::uint8_t>(script.streamBlockSize);
  record[kSt80InfoStreamBlockOffset + 1] = static_cast<std::uint8_t>(script.streamBlockSize >> 8);
  Record(Call{8, 0, size});
  return 0;
}
}
