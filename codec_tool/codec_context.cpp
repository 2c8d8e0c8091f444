#include "codec_context.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The library is never handed the caller's buffer directly: each call writes
// into a scratch area at least as large as the buffer, and only output that
// fits the room left is copied on. So a library that reports more than fits
// cannot write past the caller's buffer. The encoder's scratch holds the most
// that a 16-bit count can report.
constexpr std::size_t kMinScratchSize = 65536;

bool IsCodecFailure(std::int32_t result) {
  return result == kSt80BadHandle || result == kSt80Failure;
}

std::int32_t BlockSizeOrDefault(const std::uint8_t* info, int offset) {
  const std::int32_t size = info[offset] | (info[offset + 1] << 8);
  return size == 0 ? kDefaultBlockSize : size;
}

}  // namespace

CodecContext::~CodecContext() {
  if (decoderHandle != 0) St80CloseDecoder(decoderHandle);
  if (encoderHandle != 0) St80CloseEncoder(encoderHandle);
}

int CodecContext::Open() {
  std::array<std::uint8_t, kSt80QueryAreaSize> queryArea{};
  St80Query(queryArea.data());

  std::array<std::uint8_t, kSt80InfoSize> info{};
  St80GetInfo(info.data(), kSt80InfoSize);
  pcmBlockSize = BlockSizeOrDefault(info.data(), kSt80InfoPcmBlockOffset);
  streamBlockSize = BlockSizeOrDefault(info.data(), kSt80InfoStreamBlockOffset);

  decoderHandle = St80OpenDecoder(1);
  if (decoderHandle == 0) return 0;
  encoderHandle = St80OpenEncoder(1);
  return encoderHandle != 0 ? 1 : 0;
}

int CodecContext::Expand(const std::uint8_t* input, std::int32_t inputLength,
                         std::span<std::uint8_t> output, std::int32_t* outputLength) {
  if (decoderHandle == 0) return 0;
  std::vector<std::uint8_t> scratch(std::max(output.size(), kMinScratchSize));

  // Positions are kept as offsets: while anything remains, the input offset
  // lies inside the capped input whatever the library reports as consumed.
  std::int32_t remaining = std::min(inputLength, kStreamInputCap);
  std::int32_t position = 0;
  std::size_t total = 0;
  std::int32_t outputCount = pcmBlockSize;
  while (remaining > 0) {
    std::int32_t inputCount = std::min(remaining, streamBlockSize);
    const std::int32_t result =
        St80Decode(decoderHandle, input + position, &inputCount, scratch.data(), &outputCount);
    if (IsCodecFailure(result)) return 0;
    if (inputCount <= 0) return 0;
    inputCount = std::min(inputCount, remaining);  // consuming more than is left ends the loop
    if (outputCount < 0 || static_cast<std::size_t>(outputCount) > scratch.size() ||
        static_cast<std::size_t>(outputCount) > output.size() - total) {
      return 0;
    }
    std::memcpy(output.data() + total, scratch.data(), static_cast<std::size_t>(outputCount));
    remaining -= inputCount;
    position += inputCount;
    total += static_cast<std::size_t>(outputCount);
  }
  *outputLength = static_cast<std::int32_t>(total);
  return 1;
}

int CodecContext::Compress(const std::uint8_t* input, std::int32_t inputLength,
                           std::vector<std::uint8_t>& output, std::int32_t* outputLength) {
  output.assign(kCompressBufferSize, 0);
  if (encoderHandle == 0) return 0;
  std::vector<std::uint8_t> scratch(kMinScratchSize);

  std::int32_t remaining = std::min(inputLength, kPcmInputCap);
  std::int32_t position = 0;
  std::size_t total = 0;
  auto outputCount = static_cast<std::uint16_t>(streamBlockSize);
  while (remaining > 0) {
    if (remaining < pcmBlockSize) break;  // the incomplete last block is not encoded
    auto inputCount = static_cast<std::uint16_t>(pcmBlockSize);
    const std::int32_t result =
        St80Encode(encoderHandle, input + position, &inputCount, scratch.data(), &outputCount);
    if (IsCodecFailure(result)) return 0;
    if (inputCount == 0) return 0;
    if (outputCount > output.size() - total) return 0;
    std::memcpy(output.data() + total, scratch.data(), outputCount);
    remaining -= inputCount;
    position += inputCount;
    total += outputCount;
  }
  *outputLength = static_cast<std::int32_t>(total);
  return 1;
}
