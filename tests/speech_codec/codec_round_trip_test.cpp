// The whole codec end to end, and the decoder on random frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "output/resampler.h"
#include "speech_codec.h"
#include "test_signals.h"
#include "tools/wave_input.h"

namespace speech_codec {
namespace {

std::vector<std::int16_t> RoundTrip(const std::vector<std::int16_t>& pcm) {
  Encoder encoder;
  Decoder decoder;
  std::vector<std::int16_t> out(pcm.size() / kFrameSamples * kFrameSamples);
  for (std::size_t f = 0; f < pcm.size() / kFrameSamples; ++f) {
    std::array<std::uint8_t, kFrameBytes> frame;
    encoder.EncodeFrame(std::span<const std::int16_t, kFrameSamples>(pcm.data() + f * kFrameSamples, kFrameSamples), frame);
    decoder.DecodeFrame(frame, std::span<std::int16_t, kFrameSamples>(out.data() + f * kFrameSamples, kFrameSamples));
  }
  return out;
}

// A silent or broken decoder scores far below this; the codec scores above.
TEST(CodecRoundTrip, SpeechLikeSignalComesBackClose) {
  const auto pcm = testing::SpeechLikeSignal(100);
  const auto out = RoundTrip(pcm);
  const auto heard = testing::AsTheEncoderHearsIt(pcm);
  EXPECT_GT(testing::SegmentalSnr(heard, out), 6.0);
  EXPECT_LT(testing::SegmentalSnr(heard, out, 40), 2.0) << "a delayed copy should not match";
}

TEST(CodecRoundTrip, RealSpeechComesBackClose) {
  const auto wave = ReadWave(SPEECH_SAMPLE_PATH);
  if (!wave) GTEST_SKIP() << "no " << SPEECH_SAMPLE_PATH << " (tools/make_corpus.sh makes it)";
  EXPECT_GT(testing::SegmentalSnr(testing::AsTheEncoderHearsIt(wave->pcm16), RoundTrip(wave->pcm16)), 7.0);
}

TEST(CodecRoundTrip, DigitalSilenceGivesExactSilenceAtBothRates) {
  const std::vector<std::int16_t> silence(50 * kFrameSamples, 0);
  Encoder encoder;
  Decoder decoder;
  OutputStage stage;
  std::array<std::int16_t, kFrameSamples> zeros{}, synthesis;
  std::array<std::uint8_t, kOutputBytesPerFrame> wide;
  for (int f = 0; f < 50; ++f) {
    std::array<std::uint8_t, kFrameBytes> frame;
    encoder.EncodeFrame(zeros, frame);
    decoder.DecodeFrame(frame, synthesis);
    stage.ProcessFrame(synthesis, wide);
    for (auto s : synthesis) ASSERT_EQ(s, 0) << "frame " << f;
    for (auto b : wide) ASSERT_EQ(b, 128) << "frame " << f;
  }
}

// Random frames: bounded, deterministic output, and the decoder recovers
// when a clean stream follows. The seed comes from ST80W_TEST_SEED or is
// fresh each run; it is printed with any failure.
TEST(DecoderOnRandomFrames, StaysBoundedDeterministicAndRecovers) {
  const char* forced = std::getenv("ST80W_TEST_SEED");
  const unsigned seed = forced ? static_cast<unsigned>(std::strtoul(forced, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with ST80W_TEST_SEED=" + std::to_string(seed) + ")");
  std::mt19937 random(seed);
  std::vector<std::uint8_t> frames(300 * kFrameBytes);
  for (auto& byte : frames) byte = static_cast<std::uint8_t>(random());
  auto decode_all = [&](Decoder& decoder, OutputStage& stage) {
    std::vector<std::uint8_t> wide;
    for (std::size_t f = 0; f < frames.size() / kFrameBytes; ++f) {
      std::array<std::int16_t, kFrameSamples> synthesis;
      std::array<std::uint8_t, kOutputBytesPerFrame> out;
      decoder.DecodeFrame(std::span<const std::uint8_t, kFrameBytes>(frames.data() + f * kFrameBytes, kFrameBytes), synthesis);
      stage.ProcessFrame(synthesis, out);
      wide.insert(wide.end(), out.begin(), out.end());
    }
    return wide;
  };
  Decoder first, second;
  OutputStage first_stage, second_stage;
  const auto wide = decode_all(first, first_stage);
  EXPECT_EQ(wide, decode_all(second, second_stage));
  // After the garbage, a clean encoding of silence brings the output back
  // to exact silence within a second.
  Encoder encoder;
  std::array<std::int16_t, kFrameSamples> zeros{}, synthesis;
  std::array<std::uint8_t, kOutputBytesPerFrame> out;
  bool silent = false;
  for (int f = 0; f < 50 && !silent; ++f) {
    std::array<std::uint8_t, kFrameBytes> frame;
    encoder.EncodeFrame(zeros, frame);
    first.DecodeFrame(frame, synthesis);
    first_stage.ProcessFrame(synthesis, out);
    silent = std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 128; });
  }
  EXPECT_TRUE(silent);
}

}  // namespace
}  // namespace speech_codec
