// What the bench needs of a codec: an encoder and one or more decoders, each
// working frame by frame with its state kept across the frames of one file.
// A fresh encoder and decoder are made for every file, as the clip tool does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bench {

class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;
  // pcm: in, the codec's frame_samples at 8000 Hz; packet: out, room for
  // max_packet_bytes. Returns the number of bytes written.
  virtual std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) = 0;
};

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // packet: in, one frame as the encoder wrote it; output: out, the
  // decoder's output_frame_samples at its output_rate, on the 16-bit scale.
  virtual void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) = 0;
};

// What a row of the report stands for, so that the verdicts can find it.
enum class RowRole { kOursCore, kOursPipeline, kOursPipelinePlain, kOursCorePlain, kReference, kReferencePlain, kReferenceFiltered, kOursCoreFiltered,
                     kAnchor };

struct RowLabel {
  std::string label;
  RowRole role;
};

// Filters that a codec applies to every signal by design (a fixed high-pass,
// say), which the bench passes its input through for a fair second score.
struct FixedFilters {
  RowLabel label;
  std::function<std::vector<double>(std::span<const double>)> apply;  // 8000 Hz in, as long out
};

struct DecoderVariant {
  int output_rate;
  int output_frame_samples;
  std::function<std::unique_ptr<FrameDecoder>()> make;
  // The report's rows for this output: as it is (aligned, and back at
  // 8000 Hz for a 22050 Hz output), and through the plain 8-bit conversion
  // (8000 Hz outputs only).
  std::optional<RowLabel> direct;
  std::optional<RowLabel> plain;
  std::optional<FixedFilters> fixed_filters;
};

struct Codec {
  std::string name;
  int frame_samples;  // at 8000 Hz
  std::size_t max_packet_bytes;
  // An anchor passes the input itself to its decoders; it has no bit rate
  // and is not timed.
  bool anchor = false;
  std::function<std::unique_ptr<FrameEncoder>()> make_encoder;
  std::vector<DecoderVariant> decoders;
};

}  // namespace bench
