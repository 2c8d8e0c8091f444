// The eight operations of the codec library over the frame-level codec.
//
// Both directions accept any split of their input across calls: bytes are
// gathered into a frame's worth (320 PCM bytes, 20 stream bytes), and a
// call that completes a frame writes that frame's output (20 stream bytes,
// 441 output bytes), so output never runs ahead of input at the ratio of
// one stream byte per 16 PCM bytes and 441 output bytes per 20 stream
// bytes. A call consumes at most what completes one frame and at least one
// byte; a partial frame left at the end is dropped when the instance is
// closed. Results: 0 success, -2 a handle that names no open instance of
// the kind, -3 bad arguments (missing pointers, nothing offered).
#include <algorithm>
#include <array>
#include <cstring>

#include "library/codec_info.h"
#include "library/instance_registry.h"
#include "speech_codec.h"
#include "st80w.h"

namespace speech_codec {
namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kOnlyMode = 1;

struct EncoderInstance {
  Encoder encoder;
  std::array<std::uint8_t, kPcmBlockBytes> pending{};
  int pending_bytes = 0;
};

struct DecoderInstance {
  Decoder decoder;
  OutputStage output_stage;
  std::array<std::uint8_t, kStreamBlockBytes> pending{};
  int pending_bytes = 0;
};

// The registries are made on first use and never destroyed, so that the
// library stays callable until the process ends: a caller's global
// destructors may still open, use and close instances after the library's
// own static objects would have been torn down.
InstanceRegistry<EncoderInstance>& Encoders() {
  static auto* const registry = new InstanceRegistry<EncoderInstance>('E');
  return *registry;
}

InstanceRegistry<DecoderInstance>& Decoders() {
  static auto* const registry = new InstanceRegistry<DecoderInstance>('D');
  return *registry;
}

// Gathers up to one frame of bytes; returns how many were taken.
template <std::size_t N>
int Gather(std::array<std::uint8_t, N>& pending, int& pending_bytes, const std::uint8_t* input, long long offered) {
  const int taken = static_cast<int>(std::min<long long>(offered, static_cast<long long>(N) - pending_bytes));
  std::memcpy(pending.data() + pending_bytes, input, static_cast<std::size_t>(taken));
  pending_bytes += taken;
  return taken;
}

void EncodePending(EncoderInstance& instance, std::uint8_t* stream) {
  std::array<std::int16_t, kFrameSamples> pcm;
  for (int n = 0; n < kFrameSamples; ++n) {
    pcm[n] = static_cast<std::int16_t>(instance.pending[2 * n] | instance.pending[2 * n + 1] << 8);
  }
  std::array<std::uint8_t, kFrameBytes> frame;
  instance.encoder.EncodeFrame(pcm, frame);
  std::copy(frame.begin(), frame.end(), stream);
}

void DecodePending(DecoderInstance& instance, std::uint8_t* output) {
  std::array<std::int16_t, kFrameSamples> synthesis;
  instance.decoder.DecodeFrame(std::span<const std::uint8_t, kFrameBytes>(instance.pending.data(), kFrameBytes),
                               synthesis);
  instance.output_stage.ProcessFrame(synthesis, instance.decoder.Envelope(),
                                     std::span<std::uint8_t, kOutputBytesPerFrame>(output, kOutputBytesPerFrame));
}

// One call of either direction: gathers the offered bytes and, when they
// complete the instance's frame, codes that frame into output.
template <typename Instance, typename Count, typename CodeFrame>
std::int32_t CodeOffered(InstanceRegistry<Instance>& registry, St80Handle handle, const std::uint8_t* input,
                         Count* input_count, std::uint8_t* output, Count* output_count, int frame_output_bytes,
                         CodeFrame code_frame) {
  std::int32_t result = kSt80BadHandle;
  registry.With(handle, [&](Instance& instance) {
    if (!input_count || !output_count || !input || !output || *input_count <= 0) {
      result = kSt80Failure;
      return;
    }
    const int taken = Gather(instance.pending, instance.pending_bytes, input, *input_count);
    int written = 0;
    if (instance.pending_bytes == static_cast<int>(instance.pending.size())) {
      code_frame(instance, output);
      instance.pending_bytes = 0;
      written = frame_output_bytes;
    }
    *input_count = static_cast<Count>(taken);
    *output_count = static_cast<Count>(written);
    result = kSuccess;
  });
  return result;
}

}  // namespace
}  // namespace speech_codec

using namespace speech_codec;

extern "C" {

St80Handle ST80W_CALL St80OpenEncoder(std::int32_t mode) {
  return mode == kOnlyMode ? Encoders().Open() : 0;
}

std::int32_t ST80W_CALL St80Encode(St80Handle encoder, const std::uint8_t* pcm, std::uint16_t* pcmCount,
                                   std::uint8_t* stream, std::uint16_t* streamCount) {
  return CodeOffered(Encoders(), encoder, pcm, pcmCount, stream, streamCount, kFrameBytes, EncodePending);
}

std::int32_t ST80W_CALL St80CloseEncoder(St80Handle encoder) {
  return Encoders().Close(encoder) ? kSuccess : kSt80BadHandle;
}

St80Handle ST80W_CALL St80OpenDecoder(std::int32_t mode) {
  return mode == kOnlyMode ? Decoders().Open() : 0;
}

std::int32_t ST80W_CALL St80Decode(St80Handle decoder, const std::uint8_t* stream, std::int32_t* streamCount,
                                   std::uint8_t* pcm, std::int32_t* pcmCount) {
  return CodeOffered(Decoders(), decoder, stream, streamCount, pcm, pcmCount, kOutputBytesPerFrame, DecodePending);
}

std::int32_t ST80W_CALL St80CloseDecoder(St80Handle decoder) {
  return Decoders().Close(decoder) ? kSuccess : kSt80BadHandle;
}

std::int32_t ST80W_CALL St80Query(void* area) {
  if (!area) return kSt80Failure;
  const auto contents = MakeQueryArea();
  std::memcpy(area, contents.data(), contents.size());
  return kSuccess;
}

std::int32_t ST80W_CALL St80GetInfo(void* info, std::int32_t size) {
  if (!info || size <= 0) return kSt80Failure;
  const auto record = MakeInfoRecord();
  std::memcpy(info, record.data(), static_cast<std::size_t>(std::min<std::int32_t>(size, kInfoRecordSize)));
  return kSuccess;
}

}  // extern "C"
