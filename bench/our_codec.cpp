/*
 * Fits the speech codec to the bench's encoder and decoder interfaces, so that one packet stream
 * can be decoded at several points of the chain. The core decoder stops at the synthesis, while
 * the pipeline decoders pass it on to an output stage, with or without the decoder's envelope, and
 * widen the bytes to 16 bits for scoring. A further decoder feeds that stage the input itself,
 * with an envelope computed here in place of the decoder's. The codec objects are members that
 * live from frame to frame, so frames must go through one object in order.
 */
#include "our_codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <memory>

#include "eight_bit.h"
#include "input_anchor.h"
#include "sample_rates.h"
#include "speech_codec/encoder/input_high_pass.h"
#include "speech_codec/speech_codec.h"

namespace bench {
namespace {

using speech_codec::kFrameBytes;
using speech_codec::kFrameSamples;
using speech_codec::kOutputBytesPerFrame;

class OurEncoder final : public FrameEncoder {
 public:
  std::size_t Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> packet) override {
    // The fixed-size views need at least a frame of samples and kFrameBytes of packet room. The
    // length returned is the same for every frame.
    encoder_.EncodeFrame(pcm.first<kFrameSamples>(), packet.first<kFrameBytes>());
    return kFrameBytes;
  }

 private:
  speech_codec::Encoder encoder_;
};

class OurCoreDecoder final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    decoder_.DecodeFrame(packet.first<kFrameBytes>(), output.first<kFrameSamples>());
  }

 private:
  speech_codec::Decoder decoder_;
};

// The output stage's bytes, read back on the 16-bit scale.
void WriteEightBit(const std::array<std::uint8_t, kOutputBytesPerFrame>& bytes, std::span<std::int16_t> output) {
  // The output span must have room for kOutputBytesPerFrame samples, as the transform writes one
  // sample per byte and checks no bounds.
  std::transform(bytes.begin(), bytes.end(), output.begin(), EightBitToSixteen);
}

class OurPipelineDecoder final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    std::array<std::int16_t, kFrameSamples> synthesis;
    std::array<std::uint8_t, kOutputBytesPerFrame> bytes;
    decoder_.DecodeFrame(packet.first<kFrameBytes>(), synthesis);
    // The envelope is read after DecodeFrame and before the next one, so that it belongs to the
    // synthesis being shaped.
    output_stage_.ProcessFrame(synthesis, decoder_.Envelope(), bytes);
    WriteEightBit(bytes, output);
  }

 private:
  speech_codec::Decoder decoder_;
  speech_codec::OutputStage output_stage_;
};

// The pipeline with our output stage told nothing of the envelope: our own
// resampler and plain rounding, what the shaping is measured against.
class OurPlainPipelineDecoder final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    std::array<std::int16_t, kFrameSamples> synthesis;
    std::array<std::uint8_t, kOutputBytesPerFrame> bytes;
    decoder_.DecodeFrame(packet.first<kFrameBytes>(), synthesis);
    // This overload takes no envelope. The rest matches OurPipelineDecoder, so a difference
    // between their rows comes from the shaping alone.
    output_stage_.ProcessFrame(synthesis, bytes);
    WriteEightBit(bytes, output);
  }

 private:
  speech_codec::Decoder decoder_;
  speech_codec::OutputStage output_stage_;
};

// The input's own envelope for each subframe, as the decoder would have it:
// LPC of order 10 by the autocorrelation method over a Hann window of the
// 240 samples that end with the subframe (no lookahead), with a 60 Hz lag
// window and a -40 dB noise floor.
class InputEnvelope {
 public:
  // Must be called once per frame, in order, because each call shifts the history. Every subframe
  // gets its own window, autocorrelation and Levinson-Durbin recursion.
  speech_codec::SpectralEnvelope Next(const std::array<std::int16_t, kFrameSamples>& frame) {
    constexpr int kSubframe = kFrameSamples / speech_codec::kEnvelopeSubframes;
    constexpr int P = speech_codec::kEnvelopeOrder;
    // Keeps the newest kWindow samples and frees the last kFrameSamples places for the new frame.
    // The ranges may overlap, which a forward copy towards the front allows.
    std::copy(history_.begin() + kFrameSamples, history_.end(), history_.begin());
    std::copy(frame.begin(), frame.end(), history_.end() - kFrameSamples);
    speech_codec::SpectralEnvelope envelope{};
    for (int s = 0; s < speech_codec::kEnvelopeSubframes; ++s) {
      // One past the subframe's last sample. For the last subframe this is the end of the history,
      // so no window reads beyond it.
      const int end = static_cast<int>(history_.size()) - kFrameSamples + (s + 1) * kSubframe;
      std::array<double, kWindow> x;
      for (int n = 0; n < kWindow; ++n) {
        x[n] = history_[end - kWindow + n] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (n + 0.5) / kWindow));
      }
      std::array<double, P + 1> r{};
      // Starting n at k keeps n - k from going negative. The lag window leaves r[0] as it is and
      // shrinks later lags more, down to about 0.895 of their value at k = 10, which widens sharp
      // spectral peaks.
      for (int k = 0; k <= P; ++k) {
        for (int n = k; n < kWindow; ++n) r[k] += x[n] * x[n - k];
        const double lag = 2.0 * std::numbers::pi * 60.0 * k / 8000.0;
        r[k] *= std::exp(-0.5 * lag * lag);
      }
      // A silent window has no energy to divide by, so its coefficients stay zero, which is a flat
      // envelope.
      if (r[0] <= 0.0) continue;
      // Adding a ten-thousandth of the energy keeps the prediction error above zero even for a
      // pure tone.
      r[0] *= 1.0001;
      std::array<double, P + 1> a{1.0};
      double error = r[0];
      for (int m = 1; m <= P; ++m) {
        double acc = r[m];
        for (int k = 1; k < m; ++k) acc += a[k] * r[m - k];
        // With r = {1, 0.9}, order one gives a reflection of -0.9 and leaves an error of 1 - 0.81
        // = 0.19.
        const double reflection = -acc / error;
        // The update reads a[k] and a[m - k] from the previous order, so it writes to a copy; in
        // place, the second half would use values already changed.
        std::array<double, P + 1> next = a;
        for (int k = 1; k < m; ++k) next[k] = a[k] + reflection * a[m - k];
        next[m] = reflection;
        a = next;
        error *= 1.0 - reflection * reflection;
      }
      // The leading 1 is dropped, so envelope[s][0] holds the coefficient of the one-sample delay,
      // with the sign of the filter 1 + a1 z^-1 + ...
      for (int k = 0; k < P; ++k) envelope[s][k] = static_cast<float>(a[k + 1]);
    }
    return envelope;
  }

 private:
  static constexpr int kWindow = 240;
  // The first subframe's window reaches kWindow - kSubframe samples back
  // before the frame.
  std::array<double, kWindow + kFrameSamples> history_{};
};

class OutputStageOnInput final : public FrameDecoder {
 public:
  void Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> output) override {
    const std::array<std::int16_t, kFrameSamples> input = AnchorFrame(packet);
    std::array<std::uint8_t, kOutputBytesPerFrame> bytes;
    // The packet carries the input's samples here, not coded bits. Next runs once for each frame,
    // which keeps its history in step with the stage.
    output_stage_.ProcessFrame(input, envelope_.Next(input), bytes);
    WriteEightBit(bytes, output);
  }

 private:
  InputEnvelope envelope_;
  speech_codec::OutputStage output_stage_;
};

// The input through our encoder's high-pass, as G.729A's row against its own
// filters: what the cut below the speech band costs is then not counted.
std::vector<double> ThroughOurInputHighPass(std::span<const double> speech) {
  std::vector<float> samples(speech.begin(), speech.end());
  // A new filter for each call starts from its initial state, so one file leaves nothing behind
  // for the next.
  speech_codec::InputHighPass().Process(samples);
  return std::vector<double>(samples.begin(), samples.end());
}

}  // namespace

Codec MakeOurCodec() {
  // The anchor's frames go straight into our output stage, so both must have the same length.
  static_assert(kFrameSamples == kAnchorFrameSamples);
  // The second label asks for another row, with the core's output taken through the plain 8-bit
  // conversion. The pipelines below pass nullopt there, as their output has been through 8 bits
  // already.
  DecoderVariant core{kSpeechRate, kFrameSamples, [] { return std::make_unique<OurCoreDecoder>(); },
                      RowLabel{"ours: core (8 kHz synthesis)", RowRole::kOursCore},
                      RowLabel{"ours: core + plain 8-bit", RowRole::kOursCorePlain}};
  core.fixed_filters =
      FixedFilters{RowLabel{"ours: core against its high-pass", RowRole::kOursCoreFiltered}, ThroughOurInputHighPass};
  DecoderVariant pipeline{kOutputRate, kOutputBytesPerFrame, [] { return std::make_unique<OurPipelineDecoder>(); },
                          RowLabel{"ours: pipeline (22050 Hz 8-bit)", RowRole::kOursPipeline}, std::nullopt};
  DecoderVariant plain_pipeline{kOutputRate, kOutputBytesPerFrame,
                                [] { return std::make_unique<OurPlainPipelineDecoder>(); },
                                RowLabel{"ours: pipeline, plain rounding", RowRole::kOursPipelinePlain}, std::nullopt};
  return Codec{.name = "ours",
               .frame_samples = kFrameSamples,
               .max_packet_bytes = kFrameBytes,
               .make_encoder = [] { return std::make_unique<OurEncoder>(); },
               .decoders = {std::move(core), std::move(pipeline), std::move(plain_pipeline)}};
}

DecoderVariant OurOutputStageOnInput() {
  return DecoderVariant{kOutputRate, kOutputBytesPerFrame, [] { return std::make_unique<OutputStageOnInput>(); },
                        RowLabel{"input + our 8-bit stage", RowRole::kAnchor}, std::nullopt};
}

SilenceCheck CheckOurSilence() {
  constexpr int kFrames = 50;  // one second
  speech_codec::Encoder encoder;
  speech_codec::Decoder decoder;
  speech_codec::OutputStage output_stage;
  const std::array<std::int16_t, kFrameSamples> silence{};
  SilenceCheck check{.core_silent = true, .output_silent = true};
  // The codec objects are kept across all frames, so a trace that builds up in their state is
  // caught too. One sample off zero, or one byte off 128, in any frame turns its flag false for
  // good.
  for (int f = 0; f < kFrames; ++f) {
    std::array<std::uint8_t, kFrameBytes> frame;
    std::array<std::int16_t, kFrameSamples> synthesis;
    std::array<std::uint8_t, kOutputBytesPerFrame> bytes;
    encoder.EncodeFrame(silence, frame);
    decoder.DecodeFrame(frame, synthesis);
    output_stage.ProcessFrame(synthesis, decoder.Envelope(), bytes);
    check.core_silent = check.core_silent && std::all_of(synthesis.begin(), synthesis.end(), [](auto s) { return s == 0; });
    check.output_silent = check.output_silent && std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 128; });
  }
  return check;
}

}  // namespace bench
