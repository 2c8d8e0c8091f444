// Tests of the codec's blocks, each on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "common/bit_packing.h"
#include "common/lsf_conversion.h"
#include "common/lsf_dequantiser.h"
#include "common/pitch_lag.h"
#include "common/portable_math.h"
#include "encoder/gain_quantisation.h"
#include "encoder/input_high_pass.h"
#include "encoder/lpc_analysis.h"
#include "encoder/lsf_quantisation.h"
#include "output/resampler.h"
#include "speech_codec.h"

namespace speech_codec {
namespace {

TEST(PortableMath, AgreesWithTheCLibraryToNearlyDoublePrecision) {
  // The range goes a little over three full periods to each side of zero, so the reduction of
  // large arguments is tested along with the central period.
  for (double x = -20.0; x <= 20.0; x += 0.0137) {
    EXPECT_NEAR(PortableCosine(x), std::cos(x), 1e-13) << x;
    EXPECT_NEAR(PortableSine(x), std::sin(x), 1e-13) << x;
  }
  // The tolerance is wider here because the slope of the arc cosine grows without bound towards -1
  // and 1, where a tiny error in x becomes a much larger one in the angle.
  for (double x = -1.0; x <= 1.0; x += 0.001) EXPECT_NEAR(PortableArcCosine(x), std::acos(x), 1e-7) << x;
  for (double x = 1e-6; x < 1e6; x *= 1.37) EXPECT_NEAR(PortableLog2(x), std::log2(x), 1e-12) << x;
  // The results run from about 2^-30 to 2^30, so the error is measured as a ratio; one absolute
  // limit would be too strict at the top and meaningless at the bottom.
  for (double x = -30.0; x < 30.0; x += 0.173) EXPECT_NEAR(PortableExp2(x) / std::exp2(x), 1.0, 1e-13) << x;
}

TEST(SaturateToSample, ClampsAndMapsNanToZero) {
  EXPECT_EQ(SaturateToSample(1e9f), 32767);
  EXPECT_EQ(SaturateToSample(-1e9f), -32768);
  EXPECT_EQ(SaturateToSample(std::nanf("")), 0);
  // Shows rounding to the nearest integer; truncation would give -2.
  EXPECT_EQ(SaturateToSample(-2.6f), -3);
}

// Random signals of random colour give stable filters, whose LSFs exist,
// are ordered, and convert back to the same polynomial.
TEST(LpcAnalysis, RandomInputsGiveStableFiltersThatSurviveLsfRoundTrips) {
  std::mt19937 random(1234);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  for (int trial = 0; trial < 200; ++trial) {
    LpcAnalyser analyser;
    // The pole sets the colour of the noise: near 0.98 the energy gathers at low frequencies, near
    // -0.98 at high ones. The scale then varies the level from 0.1 to 10000.
    const float pole = std::uniform_real_distribution<float>(-0.98f, 0.98f)(random);
    const float scale = std::pow(10.0f, std::uniform_real_distribution<float>(-1.0f, 4.0f)(random));
    std::array<float, kFrameSamples> frame;
    float previous = 0.0f;
    LpcCoefficients a{};
    // The signal and the analyser both carry on through three frames, so the filter kept, that of
    // the last frame, is computed with real signal before it and not just a start from nothing.
    for (int f = 0; f < 3; ++f) {
      for (auto& sample : frame) sample = previous = pole * previous + scale * noise(random);
      a = analyser.Analyse(frame);
    }
    LsfVector lsf{};
    ASSERT_TRUE(LpcToLsf(a, lsf)) << "trial " << trial;
    for (int i = 1; i < kLpcOrder; ++i) EXPECT_GT(lsf[i], lsf[i - 1]);
    const LpcCoefficients back = LsfToLpc(lsf);
    for (int i = 0; i <= kLpcOrder; ++i) EXPECT_NEAR(back[i], a[i], 2e-3) << "trial " << trial << " i " << i;
  }
}

// The roots searched side by side must be the scan's to the bit, also where
// two or three roots share one step of the search grid (pi / 256), where a
// root's bracket starts at the root before it.
TEST(LpcToLsf, GivesTheScansRootsBitForBit) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  int shared = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    LsfVector lsf;
    // Gives values from 0.02 to 3.12, inside the open interval from 0 to pi where LSFs must lie.
    for (auto& value : lsf) value = 0.02f + 3.1f * uniform(random);
    std::sort(lsf.begin(), lsf.end());
    // Crowd some LSFs: after one of them, the next one or two lie closer
    // than a grid step, down to a ten-thousandth of one.
    const int crowded = static_cast<int>(uniform(random) * 8.0f);
    const int group = trial % 2 == 0 ? 2 : 3;
    for (int i = 1; i < group; ++i) {
      // 0.0123 is about one grid step, and the power shrinks it by a factor between 1 and 10000. A
      // draw of 0.5, for example, gives 10^-2 and a gap of 0.000123, a hundredth of a step.
      lsf[crowded + i] = lsf[crowded + i - 1] + 0.0123f * std::pow(10.0f, -4.0f * uniform(random));
    }
    // The values just moved may now lie on the wrong side of those that follow, and the conversion
    // back needs them in rising order.
    std::sort(lsf.begin(), lsf.end());
    const LpcCoefficients a = LsfToLpc(lsf);
    LsfVector fast{}, scanned{};
    const bool fast_found = LpcToLsf(a, fast);
    // The two searches must also agree on when they fail; after a shared failure there are no
    // roots to compare.
    ASSERT_EQ(fast_found, LpcToLsfByScan(a, scanned)) << "trial " << trial;
    if (!fast_found) continue;
    for (int i = 0; i < kLpcOrder; ++i) ASSERT_EQ(fast[i], scanned[i]) << "trial " << trial << " LSF " << i;
    // Counts neighbours that fall in the same grid step. LSFs of 1.000 and 1.005 scale to 81.49
    // and 81.89, both step 81, so they count as one shared pair.
    for (int i = 1; i < kLpcOrder; ++i) shared += static_cast<int>(fast[i] * 256.0f / 3.14159265f) == static_cast<int>(fast[i - 1] * 256.0f / 3.14159265f);
  }
  EXPECT_GT(shared, 5000);  // the crowded cases did occur
}

TEST(LpcAnalysis, SilenceGivesAFlatFilter) {
  LpcAnalyser analyser;
  std::array<float, kFrameSamples> silence{};
  const LpcCoefficients a = analyser.Analyse(silence);
  EXPECT_EQ(a[0], 1.0f);
  for (int i = 1; i <= kLpcOrder; ++i) EXPECT_NEAR(a[i], 0.0f, 1e-6f);
}

// The response of a tone through the filter, once it has settled, against
// the Butterworth design it is written from.
TEST(InputHighPass, FollowsItsButterworthDesignAndLeavesSilenceExact) {
  // The 100 Hz cutoff, prewarped as the bilinear transform requires for a sampling rate of 8000
  // Hz.
  const double k = std::tan(std::numbers::pi * 100.0 / 8000.0);
  for (double hz : {20.0, 60.0, 100.0, 150.0, 300.0, 1000.0, 3500.0}) {
    InputHighPass filter;
    std::vector<float> tone(8000);
    for (std::size_t n = 0; n < tone.size(); ++n) tone[n] = 1000.0f * std::sin(2.0 * std::numbers::pi * hz * n / 8000.0);
    filter.Process(tone);
    double power = 0.0;
    // The first half second is left out while the filter settles. The second half holds a whole
    // number of cycles of each tone, 10 at 20 Hz and 75 at 150 Hz, so no partial cycle distorts
    // the mean power.
    for (std::size_t n = 4000; n < tone.size(); ++n) power += tone[n] * tone[n];
    // A sine of amplitude 1000 has a mean power of 1000 * 1000 / 2, so 0 dB means that the tone
    // passes unchanged.
    const double gain_db = 10.0 * std::log10(power / 4000.0 / (1000.0 * 1000.0 / 2.0));
    // |H|^2 = w^4 / (1 + w^4) with w the prewarped frequency over the cutoff's.
    const double w = std::tan(std::numbers::pi * hz / 8000.0) / k;
    // At the cutoff w is 1 and the expected gain is 10 * log10(1 / 2), about -3.01 dB.
    EXPECT_NEAR(gain_db, 10.0 * std::log10(std::pow(w, 4) / (1.0 + std::pow(w, 4))), 0.05) << hz << " Hz";
  }
  // DC goes, and after a burst the output comes back to exact zero.
  InputHighPass filter;
  std::vector<float> samples(4000, 0.0f);
  std::fill(samples.begin(), samples.begin() + 1000, 20000.0f);
  filter.Process(samples);
  EXPECT_LT(std::abs(samples[999]), 1.0f);
  // Compared exactly, because the tail of a recursive filter can linger at tiny values long after
  // its input has stopped.
  EXPECT_EQ(samples.back(), 0.0f);
  std::vector<float> silence(160, 0.0f);
  InputHighPass().Process(silence);
  for (float sample : silence) EXPECT_EQ(sample, 0.0f);
}

TEST(LsfQuantiser, CodesTypicalSpectraCloselyAndDecodesWhatTheEncoderSaw) {
  const auto& tables = TrainedTables().lsf;
  const LsfQuantiser quantiser(tables);
  // Two predictors that receive the same parameters in the same order. Each keeps its own state,
  // so a difference in one frame could carry over into later ones.
  LsfPredictor encoder_side, decoder_side;
  // Spectra near the trained mean, wandering from frame to frame.
  std::mt19937 random(99);
  std::normal_distribution<float> wander(0.0f, 0.03f);
  double squared_error = 0.0;
  for (int frame = 0; frame < 100; ++frame) {
    // Each frame starts again from the mean, so the random offsets don't add up over the 100
    // frames.
    LsfVector lsf = tables.mean;
    for (auto& value : lsf) value += wander(random);
    StabiliseLsf(lsf, 0.02f);
    // Must be read before this frame is decoded: the quantiser codes only what the prediction
    // leaves over, and Decode has to add that to the same prediction.
    const LsfVector prediction = encoder_side.Prediction(tables);
    LsfVector target;
    for (int i = 0; i < kLpcOrder; ++i) target[i] = lsf[i] - prediction[i];
    FrameParameters parameters;
    quantiser.Quantise(target, LsfWeights(lsf), parameters);
    const LsfVector coded = encoder_side.Decode(tables, parameters);
    EXPECT_EQ(coded, decoder_side.Decode(tables, parameters));
    for (int i = 0; i < kLpcOrder; ++i) squared_error += (coded[i] - lsf[i]) * (coded[i] - lsf[i]);
  }
  // LSFs are angles in which pi stands for 4000 Hz, half the sampling rate; an error of 0.01 is
  // thus about 12.7 Hz.
  const double rms_hz = std::sqrt(squared_error / (100 * kLpcOrder)) * 4000.0 / kPi;
  EXPECT_LT(rms_hz, 40.0);
}

TEST(LsfQuantiser, AnyIndicesDecodeToAStableOrderedSet) {
  const auto& tables = TrainedTables().lsf;
  // One predictor serves all 2000 frames, so each set is also decoded on top of whatever the
  // random frames before it left behind.
  LsfPredictor predictor;
  std::mt19937 random(7);
  for (int frame = 0; frame < 2000; ++frame) {
    FrameParameters parameters;
    // Any 16-bit value may come out, with no regard to the size of the tables, so Decode itself
    // has to cope with indices that are too large.
    parameters.lsf_stage1 = static_cast<std::uint16_t>(random());
    for (auto& split : parameters.lsf_splits) split = static_cast<std::uint16_t>(random());
    const LsfVector lsf = predictor.Decode(tables, parameters);
    // The factor 0.999 leaves room for float rounding where the decoder sets LSFs exactly at the
    // minimum gap.
    EXPECT_GE(lsf[0], kMinLsfGap * 0.999f);
    for (int i = 1; i < kLpcOrder; ++i) EXPECT_GE(lsf[i] - lsf[i - 1], kMinLsfGap * 0.999f);
    EXPECT_LE(lsf[kLpcOrder - 1], kPi - kMinLsfGap * 0.999f);
  }
}

TEST(GainQuantiser, PicksTheEntryNearestTheOptimalGains) {
  const auto& tables = TrainedTables().gain;
  EXPECT_EQ(tables.pitch_gain[0], 0.0f);
  EXPECT_EQ(tables.code_gain_factor[0], 0.0f);
  // Orthogonal y and z of unit energy: the error is minimal at gp = xy, gc = xz.
  for (unsigned index : {5u, 40u, 77u, 127u}) {
    const float predicted = 150.0f;
    const float pitch = tables.pitch_gain[index], code = tables.code_gain_factor[index] * predicted;
    // The target is taken as pitch times y plus code times z, so its energy is pitch² + code², and
    // the entry at index fits it with no error apart from rounding.
    const GainCorrelations c{pitch * pitch + code * code, pitch, 1.0f, code, 1.0f, 0.0f};
    const unsigned chosen = QuantiseGains(tables, c, predicted);
    // Errors are compared, not indices, since another entry that fits equally well would be as
    // good a choice.
    EXPECT_LE(GainError(c, tables.pitch_gain[chosen], tables.code_gain_factor[chosen] * predicted),
              GainError(c, pitch, code));
  }
  // With a target of zero energy any gain above zero only adds error, so entry 0, whose two gains
  // are both zero, has to win.
  const GainCorrelations silence{0, 0, 1, 0, 1, 0};
  EXPECT_EQ(QuantiseGains(tables, silence, 100.0f), 0u);
}

TEST(PitchLag, EveryCodeDecodesInRangeAndAbsoluteCodesRoundTrip) {
  for (unsigned code = 0; code < 256; ++code) {
    const int lag = DecodeAbsoluteLag(code);
    EXPECT_GE(lag, kMinLagThirds);
    EXPECT_LE(lag, kMaxLagThirds);
    // Going back to the same code also shows that no two of the 256 codes share a lag.
    EXPECT_EQ(EncodeAbsoluteLag(lag), code);
  }
  // Runs through each possible previous lag, including both ends of the range, where an offset
  // from it could otherwise lead outside.
  for (int previous = kMinLagThirds; previous <= kMaxLagThirds; ++previous) {
    for (unsigned code = 0; code < 32; ++code) {
      const int lag = DecodeRelativeLag(code, previous);
      EXPECT_GE(lag, kMinLagThirds);
      EXPECT_LE(lag, kMaxLagThirds);
    }
  }
}

TEST(BitPacking, RoundTripsRandomParametersAndMasksEveryField) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 1000; ++trial) {
    // Random bytes stand for any frame that may arrive. That repacking gives the same bytes shows
    // that each bit of the frame belongs to a field and that none is lost or moved.
    std::array<std::uint8_t, kFrameBytes> bytes;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const FrameParameters parameters = UnpackFrame(bytes);
    EXPECT_LT(parameters.lsf_stage1, kLsfStage1Size);
    for (int s = 0; s < kSubframes; ++s) {
      // Even subframes carry an absolute lag with 256 codes, odd ones a lag relative to the one
      // before with 32.
      EXPECT_LT(parameters.pitch_lag[s], s % 2 ? 32 : 256);
      EXPECT_LT(parameters.pulse_positions[s], 1 << kPulsePositionBits);
      EXPECT_LT(parameters.pulse_signs[s], 16);
      EXPECT_LT(parameters.gain[s], kGainCodebookSize);
    }
    std::array<std::uint8_t, kFrameBytes> repacked;
    PackFrame(parameters, repacked);
    EXPECT_EQ(repacked, bytes) << "trial " << trial;
  }
}

std::vector<float> ResampleFrames(const std::vector<float>& input) {
  // One resampler for all frames, since its state joins each frame to the next. Samples beyond the
  // last whole frame are dropped by the integer division.
  Resampler resampler;
  std::vector<float> output(input.size() / kFrameSamples * kOutputBytesPerFrame);
  for (std::size_t f = 0; f < input.size() / kFrameSamples; ++f) {
    resampler.ProcessFrame(std::span<const float, kFrameSamples>(input.data() + f * kFrameSamples, kFrameSamples),
                           std::span<float, kOutputBytesPerFrame>(output.data() + f * kOutputBytesPerFrame,
                                                                  kOutputBytesPerFrame));
  }
  return output;
}

// A tone resampled frame by frame equals the same tone at 22050 Hz, delayed
// by the resampler's stated delay: no seams at frame boundaries.
TEST(Resampler, GivesAContinuousToneDelayedByItsStatedDelay) {
  for (double frequency : {200.0, 1000.0, 3000.0}) {
    std::vector<float> input(50 * kFrameSamples);
    for (std::size_t n = 0; n < input.size(); ++n) input[n] = 10000.0f * std::sin(2.0 * std::numbers::pi * frequency * n / 8000.0);
    const auto output = ResampleFrames(input);
    ASSERT_EQ(output.size(), 50u * kOutputBytesPerFrame);
    double worst = 0.0;
    // Skips the first 20 ms, where the tone begins out of nothing and the resampler hasn't yet
    // seen enough of it.
    for (std::size_t m = 441; m < output.size(); ++m) {
      // The output counts in samples at 22050 Hz, the delay in input samples at 8000 Hz, so both
      // are turned into seconds first; m = 441 is 0.02 s before the delay is taken off.
      const double t = m / 22050.0 - kResamplerDelaySamples / 8000.0;
      worst = std::max(worst, std::fabs(output[m] - 10000.0 * std::sin(2.0 * std::numbers::pi * frequency * t)));
    }
    // Allows 1.5 percent of the amplitude, but 15 percent at 3000 Hz, closer to the 4000 Hz limit
    // of the input.
    EXPECT_LT(worst, frequency < 3000.0 ? 150.0 : 1500.0) << frequency << " Hz";
  }
}

// A tone on a multiple of 50 Hz repeats every frame, so after the first frame
// each frame of output holds the tone and its images and nothing else: the
// tone must come through at its own level across the speech band, and all
// the rest of the output (its images above 4.4 kHz) must stay 70 dB below.
TEST(Resampler, IsFlatAcrossTheSpeechBandAndRejectsTheImages) {
  for (double frequency : {250.0, 1000.0, 2800.0, 3400.0, 3600.0}) {
    std::vector<float> input(3 * kFrameSamples);
    for (std::size_t n = 0; n < input.size(); ++n) input[n] = 10000.0f * std::sin(2.0 * std::numbers::pi * frequency * n / 8000.0);
    const auto output = ResampleFrames(input);
    const float* frame = output.data() + 2 * kOutputBytesPerFrame;
    std::complex<double> tone = 0.0;
    double power = 0.0;
    for (int m = 0; m < kOutputBytesPerFrame; ++m) {
      tone += double(frame[m]) * std::polar(1.0, -2.0 * std::numbers::pi * frequency * m / 22050.0);
      power += double(frame[m]) * frame[m];
    }
    const double amplitude = 2.0 * std::abs(tone) / kOutputBytesPerFrame;
    const double rest = power / kOutputBytesPerFrame - amplitude * amplitude / 2.0;
    EXPECT_NEAR(20.0 * std::log10(amplitude / 10000.0), 0.0, 0.1) << frequency << " Hz";
    EXPECT_LT(10.0 * std::log10(std::max(rest, 1e-12) / (10000.0 * 10000.0 / 2.0)), -70.0) << frequency << " Hz";
  }
}

TEST(Resampler, KeepsAConstantAndSilenceExactly) {
  const auto constant = ResampleFrames(std::vector<float>(3 * kFrameSamples, 1000.0f));
  // Only the last of the three frames is checked, well after the jump from nothing to 1000 at the
  // start.
  for (std::size_t m = 2 * kOutputBytesPerFrame; m < constant.size(); ++m) EXPECT_NEAR(constant[m], 1000.0f, 0.01f);
  for (float value : ResampleFrames(std::vector<float>(3 * kFrameSamples, 0.0f))) EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace speech_codec
