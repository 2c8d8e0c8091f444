/*
 * Turns each corpus file into a run of packets and the packets back into samples. EncodeCorpus
 * joins a file's packets into one byte string and notes their sizes, and DecodeCorpus needs those
 * sizes, in the same order, to find where each packet starts. Coder state lasts for one file and
 * is never shared between files.
 */
#include "codec_run.h"

#include <algorithm>
#include <stdexcept>

#include "sample_rates.h"

namespace bench {
namespace {

constexpr std::size_t kFlushSamples = 800;  // 100 ms, the longest delay searched

}  // namespace

EncodedCorpus EncodeCorpus(const Codec& codec, const Corpus& corpus) {
  const auto frame_samples = static_cast<std::size_t>(codec.frame_samples);
  EncodedCorpus encoded;
  std::vector<std::int16_t> frame(frame_samples);
  std::vector<std::uint8_t> packet(codec.max_packet_bytes);
  std::size_t samples_encoded = 0;
  for (const CorpusFile& file : corpus.files) {
    // Rounds up to whole frames after adding the flush: 1000 samples with 160-sample frames give
    // (1000 + 800 + 159) / 160 = 12 frames, or 1920 samples.
    const std::size_t frames = (file.pcm.size() + kFlushSamples + frame_samples - 1) / frame_samples;
    const std::unique_ptr<FrameEncoder> encoder = codec.make_encoder();
    EncodedFile& out = encoded.files.emplace_back();
    out.packet_sizes.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
      // Both ends are held to the file's length, so frames past the end copy nothing and are all
      // zeros.
      const std::size_t start = std::min(f * frame_samples, file.pcm.size());
      const std::size_t end = std::min(start + frame_samples, file.pcm.size());
      std::fill(std::copy(file.pcm.begin() + static_cast<long>(start), file.pcm.begin() + static_cast<long>(end),
                          frame.begin()),
                frame.end(), std::int16_t{0});
      const std::size_t size = encoder->Encode(frame, packet);
      if (size > packet.size()) throw std::runtime_error(codec.name + ": a packet overran its buffer");
      out.bytes.insert(out.bytes.end(), packet.begin(), packet.begin() + static_cast<long>(size));
      out.packet_sizes.push_back(size);
    }
    samples_encoded += frames * frame_samples;
    encoded.bytes += out.bytes.size();
  }
  // Counts the padding too, since its packets are in the byte count that the bit rate is worked
  // out from.
  encoded.seconds = static_cast<double>(samples_encoded) / kSpeechRate;
  return encoded;
}

std::vector<std::vector<std::int16_t>> DecodeCorpus(const DecoderVariant& decoder, const EncodedCorpus& encoded) {
  const auto frame_samples = static_cast<std::size_t>(decoder.output_frame_samples);
  std::vector<std::vector<std::int16_t>> decoded;
  decoded.reserve(encoded.files.size());
  for (const EncodedFile& file : encoded.files) {
    const std::unique_ptr<FrameDecoder> frame_decoder = decoder.make();
    // Sized in full beforehand, so each frame can be decoded straight into its own slice.
    std::vector<std::int16_t>& out = decoded.emplace_back(file.packet_sizes.size() * frame_samples);
    std::size_t offset = 0;
    for (std::size_t f = 0; f < file.packet_sizes.size(); ++f) {
      const std::span<const std::uint8_t> packet(file.bytes.data() + offset, file.packet_sizes[f]);
      frame_decoder->Decode(packet, std::span<std::int16_t>(out).subspan(f * frame_samples, frame_samples));
      offset += file.packet_sizes[f];
    }
  }
  return decoded;
}

}  // namespace bench
