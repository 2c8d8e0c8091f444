// Voxpak's link to the codec library: reads the two block sizes, opens one
// decoder and one encoder instance, and runs the block loops that turn PCM
// bytes into a codec stream and back. Works on memory only; prints nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "st80w.h"

// Limits of one Compress or Expand call.
inline constexpr std::int32_t kStreamInputCap = 5060;   // stream bytes decoded per Expand
inline constexpr std::int32_t kPcmInputCap = 80960;     // PCM bytes encoded per Compress
inline constexpr std::int32_t kCompressBufferSize = kPcmInputCap / 16;
inline constexpr std::int32_t kDefaultBlockSize = 4096;  // for a block size reported as 0

class CodecContext {
 public:
  CodecContext() = default;
  CodecContext(const CodecContext&) = delete;
  CodecContext& operator=(const CodecContext&) = delete;
  // Closes the decoder, then the encoder, each only if it was opened.
  virtual ~CodecContext();

  // Reads the block sizes and opens the decoder, then the encoder. Returns 1
  // when both are open, else 0.
  int Open();

  // Decodes at most the first kStreamInputCap bytes of input into output and
  // stores the number of bytes written in *outputLength. Returns 1 when the
  // whole (capped) input was decoded, 0 on a codec failure, on a call that
  // makes no progress, or when the output would not fit; on 0, *outputLength
  // is left as it was.
  int Expand(const std::uint8_t* input, std::int32_t inputLength, std::span<std::uint8_t> output,
             std::int32_t* outputLength);

  // Encodes the whole blocks among the first kPcmInputCap bytes of input.
  // output receives a new kCompressBufferSize-byte buffer before any codec
  // call, on every path; *outputLength receives the stream length on success
  // only. Returns 1 on success, 0 as Expand does.
  int Compress(const std::uint8_t* input, std::int32_t inputLength,
               std::vector<std::uint8_t>& output, std::int32_t* outputLength);

  std::int32_t StreamBlockSize() const { return streamBlockSize; }
  std::int32_t PcmBlockSize() const { return pcmBlockSize; }
  St80Handle DecoderHandle() const { return decoderHandle; }
  St80Handle EncoderHandle() const { return encoderHandle; }

 private:
  std::int32_t streamBlockSize = 0;
  std::int32_t pcmBlockSize = 0;
  St80Handle decoderHandle = 0;
  St80Handle encoderHandle = 0;
};
