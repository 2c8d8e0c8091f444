// The codec on hostile streams and inputs: constant corrupt frames must not
// run the decoder away into loud clipped noise, and speech that follows a
// full-scale tone, sweep or DC must be coded as well as speech that follows
// nothing, and the encoder's copy of the decoder must stay the decoder's
// through any overload.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "decoder/decoder_core.h"
#include "encoder/encoder_core.h"
#include "speech_codec.h"
#include "synthesis_recorder.h"
#include "tables/codec_tables.h"
#include "test_signals.h"

namespace speech_codec {
namespace {

using Samples = std::vector<std::int16_t>;

struct Level {
  double rms_dbfs;
  double clipped_fraction;
};

Level Measure(const Samples& samples, std::size_t from) {
  double energy = 0.0;
  int clipped = 0;
  for (std::size_t n = from; n < samples.size(); ++n) {
    energy += double(samples[n]) * samples[n];
    clipped += samples[n] >= 32767 || samples[n] <= -32767;
  }
  const double count = double(samples.size() - from);
  return {10.0 * std::log10(energy / count / (32768.0 * 32768.0) + 1e-20), clipped / count};
}

Samples DecodeRepeated(std::uint8_t byte, int frames) {
  Decoder decoder;
  Samples out(frames * kFrameSamples);
  std::array<std::uint8_t, kFrameBytes> frame;
  frame.fill(byte);
  for (int f = 0; f < frames; ++f) {
    decoder.DecodeFrame(frame, std::span<std::int16_t, kFrameSamples>(out.data() + f * kFrameSamples, kFrameSamples));
  }
  return out;
}

// Frames made of one repeated byte, all-ones first: each codes the largest
// or another fixed pitch gain and gain correction in every subframe.
TEST(DecoderOnConstantFrames, StaysQuietAndUnclipped) {
  for (const std::uint8_t byte : {0xFF, 0xFE, 0xF7, 0x7F, 0xEF, 0xAA, 0x55}) {
    SCOPED_TRACE("frames of byte " + std::to_string(byte));
    const Samples out = DecodeRepeated(byte, 250);
    const Level level = Measure(out, 50 * kFrameSamples);
    EXPECT_LT(level.rms_dbfs, -6.0);
    EXPECT_LT(level.clipped_fraction, 0.001);
  }
}

Samples Encoded(const Samples& pcm) {
  Encoder encoder;
  Decoder decoder;
  Samples out(pcm.size() / kFrameSamples * kFrameSamples);
  for (std::size_t f = 0; f < out.size() / kFrameSamples; ++f) {
    std::array<std::uint8_t, kFrameBytes> frame;
    encoder.EncodeFrame(std::span<const std::int16_t, kFrameSamples>(pcm.data() + f * kFrameSamples, kFrameSamples),
                        frame);
    decoder.DecodeFrame(frame, std::span<std::int16_t, kFrameSamples>(out.data() + f * kFrameSamples, kFrameSamples));
  }
  return out;
}

Samples LoudPreamble(const std::string& kind, int length) {
  Samples out(length);
  double phase = 0.0;
  for (int n = 0; n < length; ++n) {
    double value = 1.0;
    if (kind == "tone") {
      value = std::sin(2.0 * std::numbers::pi * 1000.0 * n / 8000.0);
    } else if (kind == "sweep") {
      phase += (100.0 + 3800.0 * n / length) / 8000.0;
      value = std::sin(2.0 * std::numbers::pi * phase);
    } else if (kind == "low tone") {
      value = std::sin(2.0 * std::numbers::pi * 120.0 * n / 8000.0);
    }
    out[n] = static_cast<std::int16_t>(std::lround(std::clamp(value * 32767.0, -32768.0, 32767.0)));
  }
  return out;
}

// The speech is scored from 100 ms after it starts, against a fresh encoder
// that saw the same 100 ms of speech first.
TEST(EncoderAfterLoudInput, CodesTheFollowingSpeechAsWellAsAFreshEncoder) {
  constexpr int kSettle = 5 * kFrameSamples;
  const Samples speech = testing::SpeechLikeSignal(150);
  const Samples fresh = Encoded(speech);
  const double fresh_snr =
      testing::SegmentalSnr(Samples(speech.begin() + kSettle, speech.end()), Samples(fresh.begin() + kSettle, fresh.end()));
  for (const std::string kind : {"tone", "sweep", "DC", "low tone"}) {
    SCOPED_TRACE("after a full-scale " + kind);
    Samples input = LoudPreamble(kind, 50 * kFrameSamples);
    const std::size_t start = input.size();
    input.insert(input.end(), speech.begin(), speech.end());
    const Samples out = Encoded(input);
    const double snr = testing::SegmentalSnr(Samples(speech.begin() + kSettle, speech.end()),
                                             Samples(out.begin() + start + kSettle, out.end()));
    EXPECT_GT(snr, fresh_snr - 0.5) << "fresh encoder: " << fresh_snr << " dB";
  }
}

// Analysis by synthesis holds only while the encoder's local synthesis is
// the decoder's to the bit: a limit or clamp that only one of them applies
// leaves the encoder coding against a past the decoder never had.
TEST(EncoderLocalSynthesis, IsTheDecodersSynthesisBitForBitThroughOverload) {
  Samples input;
  for (const std::string kind : {"tone", "sweep", "DC", "low tone"}) {
    const Samples loud = LoudPreamble(kind, 25 * kFrameSamples);
    const Samples speech = testing::SpeechLikeSignal(25);
    input.insert(input.end(), loud.begin(), loud.end());
    input.insert(input.end(), speech.begin(), speech.end());
  }
  SynthesisRecorder recorder;
  EncoderCore encoder(TrainedTables(), &recorder);
  DecoderCore decoder(TrainedTables(), false);
  for (std::size_t f = 0; f + kFrameSamples <= input.size(); f += kFrameSamples) {
    std::array<float, kFrameSamples> frame, decoded;
    std::copy(input.begin() + f, input.begin() + f + kFrameSamples, frame.begin());
    decoder.DecodeFrame(encoder.EncodeFrame(frame), decoded);
    ASSERT_EQ(recorder.samples.size(), f + kFrameSamples);
    for (int n = 0; n < kFrameSamples; ++n) {
      ASSERT_EQ(recorder.samples[f + n], decoded[n]) << "sample " << f + n;
    }
  }
}

}  // namespace
}  // namespace speech_codec
