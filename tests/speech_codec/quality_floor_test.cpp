// Quality floors: measured behaviour of the codec on small speech fixtures
// that must stay above floors a real fault breaks (a sign or a coefficient
// in the postfilter, a damaged quantiser table, a search range one short,
// a fault in the 8-bit stage), while a better codec passes. They do not pin
// any output: the golden hashes do that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <numeric>
#include <string_view>
#include <vector>

#include "common/bit_packing.h"
#include "common/levinson_recursion.h"
#include "decoder/decoder_core.h"
#include "output/resampler.h"
#include "speech_codec.h"
#include "tables/codec_tables.h"
#include "test_signals.h"
#include "tools/wave_input.h"

namespace speech_codec {
namespace {

using Pcm = std::vector<std::int16_t>;

struct Coded {
  Pcm synthesis;                            // 8 kHz, postfiltered
  std::vector<SpectralEnvelope> envelopes;  // one a frame
  std::vector<std::uint8_t> frames;         // kFrameBytes each
};

Coded Code(const Pcm& pcm) {
  Encoder encoder;
  Decoder decoder;
  Coded coded;
  const std::size_t count = pcm.size() / kFrameSamples;
  coded.synthesis.resize(count * kFrameSamples);
  coded.frames.resize(count * kFrameBytes);
  for (std::size_t f = 0; f < count; ++f) {
    const std::span<std::uint8_t, kFrameBytes> frame(coded.frames.data() + f * kFrameBytes, kFrameBytes);
    encoder.EncodeFrame(std::span<const std::int16_t, kFrameSamples>(pcm.data() + f * kFrameSamples, kFrameSamples), frame);
    decoder.DecodeFrame(frame, std::span<std::int16_t, kFrameSamples>(coded.synthesis.data() + f * kFrameSamples, kFrameSamples));
    coded.envelopes.push_back(decoder.Envelope());
  }
  return coded;
}

Pcm RealSpeech() {
  const auto wave = ReadWave(SPEECH_SAMPLE_PATH);
  return wave ? wave->pcm16 : Pcm{};
}

// The fixtures: the synthetic speech-like signal always, and the real
// speech clip when the corpus has been made.
std::vector<std::pair<const char*, Pcm>> SpeechFixtures() {
  std::vector<std::pair<const char*, Pcm>> fixtures = {{"speech-like signal", testing::SpeechLikeSignal(150)}};
  if (Pcm real = RealSpeech(); !real.empty()) fixtures.emplace_back("real speech", std::move(real));
  return fixtures;
}

// Power spectrum (Hann window, bins 0..length/2) of one frame, by a DFT
// from a table of its window and twiddles for that length.
std::vector<double> PowerSpectrum(std::span<const double> x) {
  struct Table {
    std::size_t length = 0;
    std::vector<double> window, cosine, sine;  // cosine[k * length + t]
  };
  static thread_local Table table;
  const std::size_t n = x.size();
  if (table.length != n) {
    table = {n, std::vector<double>(n), std::vector<double>((n / 2 + 1) * n), std::vector<double>((n / 2 + 1) * n)};
    for (std::size_t t = 0; t < n; ++t) table.window[t] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (t + 0.5) / n);
    for (std::size_t k = 0; k <= n / 2; ++k) {
      for (std::size_t t = 0; t < n; ++t) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>((k * t) % n) / static_cast<double>(n);
        table.cosine[k * n + t] = std::cos(angle);
        table.sine[k * n + t] = std::sin(angle);
      }
    }
  }
  std::vector<double> windowed(n);
  for (std::size_t t = 0; t < n; ++t) windowed[t] = table.window[t] * x[t];
  std::vector<double> power(n / 2 + 1);
  for (std::size_t k = 0; k < power.size(); ++k) {
    double re = 0.0, im = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
      re += windowed[t] * table.cosine[k * n + t];
      im -= windowed[t] * table.sine[k * n + t];
    }
    power[k] = re * re + im * im;
  }
  return power;
}

// 10 log10 |1 / A(e^jw)|^2 at frequency hz (8 kHz rate).
double EnvelopeDb(const std::array<float, kEnvelopeOrder>& lpc, double hz) {
  double re = 1.0, im = 0.0;
  for (int k = 0; k < kEnvelopeOrder; ++k) {
    re += lpc[k] * std::cos(2.0 * std::numbers::pi * hz * (k + 1) / 8000.0);
    im -= lpc[k] * std::sin(2.0 * std::numbers::pi * hz * (k + 1) / 8000.0);
  }
  return -10.0 * std::log10(re * re + im * im);
}

double Energy(std::span<const float> x) {
  double sum = 0.0;
  for (float v : x) sum += double(v) * v;
  return sum;
}

// What the postfilter does to the decoded spectrum, from the same frames
// decoded with and without it, over the frames of speech: how its gain in dB
// follows the envelope (its formant emphasis: the slope of the gain against
// the envelope's dB within each frame), how it tilts the spectrum beyond its
// fixed lift of the lows, 1 + 0.1 z^-1 (dB per kHz), and the level it leaves
// (dB).
struct PostfilterEffect {
  double emphasis = 0.0, tilt_db_per_khz = 0.0, level_db = 0.0;
};

PostfilterEffect MeasurePostfilter(const std::vector<std::uint8_t>& frames) {
  DecoderCore with(TrainedTables(), true), without(TrainedTables(), false);
  double de = 0.0, ee = 0.0, df = 0.0, ff = 0.0, energy_with = 0.0, energy_without = 0.0;
  constexpr int kBins = kFrameSamples / 2 + 1;
  for (std::size_t f = 0; f * kFrameBytes < frames.size(); ++f) {
    const FrameParameters parameters =
        UnpackFrame(std::span<const std::uint8_t, kFrameBytes>(frames.data() + f * kFrameBytes, kFrameBytes));
    std::array<float, kFrameSamples> on, off;
    with.DecodeFrame(parameters, on);
    without.DecodeFrame(parameters, off);
    if (Energy(off) < kFrameSamples * 300.0 * 300.0) continue;  // pauses and quiet frames
    energy_with += Energy(on);
    energy_without += Energy(off);
    const std::vector<double> on_d(on.begin(), on.end()), off_d(off.begin(), off.end());
    const auto p_on = PowerSpectrum(on_d), p_off = PowerSpectrum(off_d);
    // Bins from 150 to 3600 Hz, where the speech has its formants.
    std::vector<double> gain, envelope, hz, lift;
    for (int k = 0; k < kBins; ++k) {
      const double bin_hz = k * 8000.0 / kFrameSamples;
      if (bin_hz < 150.0 || bin_hz > 3600.0) continue;
      double e = 0.0;
      for (const auto& lpc : with.SubframeLpc()) {
        std::array<float, kEnvelopeOrder> a;
        std::copy(lpc.begin() + 1, lpc.end(), a.begin());
        e += EnvelopeDb(a, bin_hz) / kSubframes;
      }
      gain.push_back(10.0 * std::log10((p_on[k] + 1e-3) / (p_off[k] + 1e-3)));
      envelope.push_back(e);
      hz.push_back(bin_hz / 1000.0);
      lift.push_back(10.0 * std::log10(1.01 + 0.2 * std::cos(2.0 * std::numbers::pi * bin_hz / 8000.0)));
    }
    auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
    const double mg = mean(gain), me = mean(envelope), mh = mean(hz);
    for (std::size_t i = 0; i < gain.size(); ++i) {
      de += (gain[i] - mg) * (envelope[i] - me);
      ee += (envelope[i] - me) * (envelope[i] - me);
      df += (gain[i] - mg - lift[i]) * (hz[i] - mh);
      ff += (hz[i] - mh) * (hz[i] - mh);
    }
  }
  return {de / ee, df / ff, 10.0 * std::log10(energy_with / energy_without)};
}

// The postfilter deepens the valleys between the formants, and keeps the
// spectrum's tilt and the level: a flipped sign of its tilt compensation
// tilts the spectrum, swapped or wrong formant factors turn the emphasis
// around or blow it up, a broken gain control moves the level.
TEST(QualityFloor, PostfilterEmphasisesFormantsAndKeepsTiltAndLevel) {
  for (const auto& [name, pcm] : SpeechFixtures()) {
    SCOPED_TRACE(name);
    const PostfilterEffect effect = MeasurePostfilter(Code(pcm).frames);
    EXPECT_GT(effect.emphasis, 0.02);
    EXPECT_LT(effect.emphasis, 0.3);
    EXPECT_LT(std::abs(effect.tilt_db_per_khz), 0.8);
    EXPECT_LT(std::abs(effect.level_db), 1.0);
  }
}

// A voiced sound of a steady pitch period (whole samples): a pulse train
// through two formant resonators, 12000 peak.
Pcm SteadyVoice(int period, int frames) {
  std::vector<double> raw(frames * kFrameSamples);
  double state[2][2] = {};
  for (std::size_t n = 0; n < raw.size(); ++n) {
    double x = n % period == 0 ? 1.0 : 0.0;
    for (int r = 0; r < 2; ++r) {
      const double hz = r == 0 ? 600.0 : 1700.0, radius = 0.96;
      const double y = x + 2.0 * radius * std::cos(2.0 * std::numbers::pi * hz / 8000.0) * state[r][0] -
                       radius * radius * state[r][1];
      state[r][1] = state[r][0];
      state[r][0] = y;
      x = y;
    }
    raw[n] = x;
  }
  double peak = 1e-9;
  for (double v : raw) peak = std::max(peak, std::abs(v));
  Pcm pcm(raw.size());
  for (std::size_t n = 0; n < raw.size(); ++n) pcm[n] = static_cast<std::int16_t>(std::lround(raw[n] * 12000.0 / peak));
  return pcm;
}

// A steady voice is predicted from the past excitation at its own pitch
// lag, so it comes back close, at the shortest and the longest lags the
// codec codes and on both sides of the open-loop search's range edges: a
// range one short loses the lag, and the voice, at that end. At the
// shortest lag the subframes after the absolute ones cannot code the lag
// itself: without its double the voice drifts off it (14 dB).
TEST(QualityFloor, SteadyVoicesComeBackCloseOverThePitchRange) {
  // Floors some dB below what the codec gives; the longest lag comes back
  // less close than the lags below it.
  const std::vector<std::pair<int, double>> floors = {{20, 17.0}, {21, 15.0},  {39, 15.0},  {40, 15.0}, {79, 15.0},
                                                      {80, 15.0}, {143, 15.0}, {144, 15.0}, {145, 8.0}};
  for (const auto& [period, floor] : floors) {
    const Pcm pcm = SteadyVoice(period, 40);
    const Pcm heard = testing::AsTheEncoderHearsIt(pcm);
    const Pcm decoded = Code(pcm).synthesis;
    // After the first 10 frames, when the pitch memory holds the voice.
    const Pcm heard_tail(heard.begin() + 10 * kFrameSamples, heard.end());
    const Pcm decoded_tail(decoded.begin() + 10 * kFrameSamples, decoded.end());
    const double snr = testing::SegmentalSnr(heard_tail, decoded_tail);
    EXPECT_GT(snr, floor) << "period " << period;
  }
}

// The input's own envelope for frame f, as a 10th-order LPC by the
// autocorrelation method over a Hann window of the 240 samples centred on
// the frame; false for a silent window.
bool InputEnvelope(const Pcm& heard, std::size_t f, std::array<float, kEnvelopeOrder>& lpc) {
  constexpr int kWindow = 240, P = kEnvelopeOrder;
  const long start = static_cast<long>(f * kFrameSamples) + kFrameSamples / 2 - kWindow / 2;
  std::array<double, kWindow> x{};
  for (int n = 0; n < kWindow; ++n) {
    const long i = start + n;
    const double sample = i >= 0 && i < static_cast<long>(heard.size()) ? heard[i] : 0.0;
    x[n] = sample * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (n + 0.5) / kWindow));
  }
  std::array<double, P + 1> r{};
  for (int k = 0; k <= P; ++k) {
    for (int n = k; n < kWindow; ++n) r[k] += x[n] * x[n - k];
  }
  if (r[0] <= 0.0) return false;
  r[0] *= 1.0001;
  const std::array<double, P + 1> a = LevinsonRecursion<P>(r);
  for (int k = 0; k < P; ++k) lpc[k] = static_cast<float>(a[k + 1]);
  return true;
}

// Spectral distortion (RMS dB over 100-3700 Hz, shapes only: each
// envelope's mean dB taken out) between the decoded envelope of the frame's
// middle subframes and the input's own, the mean over the frames of speech.
double EnvelopeDistortion(const Pcm& heard, const Coded& coded) {
  double sum = 0.0;
  int frames = 0;
  for (std::size_t f = 0; f < coded.envelopes.size(); ++f) {
    double energy = 0.0;
    for (int n = 0; n < kFrameSamples; ++n) energy += double(heard[f * kFrameSamples + n]) * heard[f * kFrameSamples + n];
    std::array<float, kEnvelopeOrder> input;
    if (energy < kFrameSamples * 300.0 * 300.0 || !InputEnvelope(heard, f, input)) continue;
    std::vector<double> difference;
    for (double hz = 100.0; hz <= 3700.0; hz += 50.0) {
      const double decoded = (EnvelopeDb(coded.envelopes[f][1], hz) + EnvelopeDb(coded.envelopes[f][2], hz)) / 2.0;
      difference.push_back(decoded - EnvelopeDb(input, hz));
    }
    const double mean = std::accumulate(difference.begin(), difference.end(), 0.0) / difference.size();
    double square = 0.0;
    for (double d : difference) square += (d - mean) * (d - mean);
    sum += std::sqrt(square / difference.size());
    ++frames;
  }
  return sum / frames;
}

// Speech comes back close, in its waveform and in its spectral envelope: a
// damaged quantiser table entry that the speech uses, a broken excitation
// or gain, or a postfilter fault, lowers these.
TEST(QualityFloor, SpeechKeepsItsWaveformAndEnvelope) {
  for (const auto& [name, pcm] : SpeechFixtures()) {
    SCOPED_TRACE(name);
    const Pcm heard = testing::AsTheEncoderHearsIt(pcm);
    const Coded coded = Code(pcm);
    const double snr = testing::SegmentalSnr(heard, coded.synthesis);
    const double distortion = EnvelopeDistortion(heard, coded);
    // The real clip is harder to code than the synthetic signal.
    const bool real = std::string_view(name) == "real speech";
    EXPECT_GT(snr, real ? 8.0 : 12.0);
    EXPECT_LT(distortion, real ? 3.0 : 2.0);
  }
}

// Frames that an earlier build coded from the first two seconds of the
// speech-like signal (Encoder over testing::SpeechLikeSignal(100), 20
// bytes a frame), as a clip file holds them. Every table entry they name
// must still decode to what it stood for when they were made: the file is
// made anew only by a change that means clips coded before it to play
// differently.
std::vector<std::uint8_t> StoredFrames() {
  std::ifstream file(STORED_FRAMES_PATH, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Stored frames decode close to the speech they were made from: a damaged
// quantiser table entry, which the encoder of the same build would merely
// route around, plays the clips coded before it wrong.
TEST(QualityFloor, StoredFramesDecodeToTheirSpeech) {
  const std::vector<std::uint8_t> frames = StoredFrames();
  ASSERT_EQ(frames.size(), 100u * kFrameBytes) << STORED_FRAMES_PATH;
  Coded decoded;
  Decoder decoder;
  decoded.synthesis.resize(100 * kFrameSamples);
  for (std::size_t f = 0; f < 100; ++f) {
    decoder.DecodeFrame(std::span<const std::uint8_t, kFrameBytes>(frames.data() + f * kFrameBytes, kFrameBytes),
                        std::span<std::int16_t, kFrameSamples>(decoded.synthesis.data() + f * kFrameSamples, kFrameSamples));
    decoded.envelopes.push_back(decoder.Envelope());
  }
  const Pcm heard = testing::AsTheEncoderHearsIt(testing::SpeechLikeSignal(100));
  const double snr = testing::SegmentalSnr(heard, decoded.synthesis);
  const double distortion = EnvelopeDistortion(heard, decoded);
  EXPECT_GT(snr, 13.0);
  EXPECT_LT(distortion, 2.0);
}

// The 8-bit stage's noise on one clip, against the exact 22050 Hz signal
// that it rounds (the resampled synthesis), in 441-sample frames: where it
// lies against the speech and how much of it is heard where there is none.
struct EightBitNoise {
  double noise_to_signal_db;  // speech frames: mean over frames of the mean over bands of noise / signal, 0-3.8 kHz
  double weak_bands_db;       // the same over each frame's weaker half of those bands
  double hiss_db;             // all frames: noise power above 4.5 kHz
  double pause_db;            // frames 40 dB below the loudest: noise power
};

EightBitNoise MeasureEightBitNoise(const Coded& coded, bool shaped) {
  OutputStage stage;
  Resampler exact;
  std::vector<double> signal, noise;
  for (std::size_t f = 0; f < coded.envelopes.size(); ++f) {
    const std::span<const std::int16_t, kFrameSamples> synthesis(coded.synthesis.data() + f * kFrameSamples, kFrameSamples);
    std::array<std::uint8_t, kOutputBytesPerFrame> bytes;
    if (shaped) {
      stage.ProcessFrame(synthesis, coded.envelopes[f], bytes);
    } else {
      stage.ProcessFrame(synthesis, bytes);
    }
    std::array<float, kFrameSamples> input;
    std::copy(synthesis.begin(), synthesis.end(), input.begin());
    std::array<float, kOutputBytesPerFrame> resampled;
    exact.ProcessFrame(input, resampled);
    for (int n = 0; n < kOutputBytesPerFrame; ++n) {
      signal.push_back(resampled[n]);
      noise.push_back((bytes[n] - 128.0) * 256.0 - resampled[n]);
    }
  }
  constexpr std::size_t L = kOutputBytesPerFrame;
  const std::size_t frames = signal.size() / L;
  std::vector<double> energy(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t n = 0; n < L; ++n) energy[f] += signal[f * L + n] * signal[f * L + n];
  }
  const double loudest = *std::max_element(energy.begin(), energy.end());
  constexpr int kBands = 8;  // 475 Hz each up to 3.8 kHz
  double ratio_sum = 0.0, weak_sum = 0.0, hiss = 0.0, pause = 0.0;
  int speech_frames = 0, pause_frames = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::span<const double> s(signal.data() + f * L, L), e(noise.data() + f * L, L);
    const auto ps = PowerSpectrum(s), pe = PowerSpectrum(e);
    for (std::size_t k = 0; k < pe.size(); ++k) {
      if (k * 22050.0 / L >= 4500.0) hiss += pe[k];
    }
    if (energy[f] < loudest * 1e-4) {
      pause += std::accumulate(e.begin(), e.end(), 0.0, [](double sum, double v) { return sum + v * v; });
      ++pause_frames;
    } else if (energy[f] > loudest * 1e-2) {
      std::array<double, kBands> band_signal, band_noise;
      band_signal.fill(1e-9);
      band_noise.fill(0.0);
      for (std::size_t k = 0; k < pe.size(); ++k) {
        const auto b = static_cast<std::size_t>(k * 22050.0 / L / 475.0);
        if (b >= kBands) continue;
        band_signal[b] += ps[k];
        band_noise[b] += pe[k];
      }
      std::array<double, kBands> sorted = band_signal;
      std::nth_element(sorted.begin(), sorted.begin() + kBands / 2, sorted.end());
      double ratio = 0.0, weak = 0.0;
      for (int b = 0; b < kBands; ++b) {
        ratio += band_noise[b] / band_signal[b] / kBands;
        if (band_signal[b] < sorted[kBands / 2]) weak += band_noise[b] / band_signal[b] / (kBands / 2);
      }
      ratio_sum += ratio;
      weak_sum += weak;
      ++speech_frames;
    }
  }
  return {10.0 * std::log10(ratio_sum / speech_frames), 10.0 * std::log10(weak_sum / speech_frames),
          10.0 * std::log10(hiss / frames),
          10.0 * std::log10(pause / std::max(pause_frames, 1) / L + 1e-9)};
}

// The 8-bit stage puts its noise under the speech: against plain rounding
// of the same synthesis, less noise for its signal in the speech band, in
// its weaker bands too, no more hiss above 4.5 kHz, and no more noise in
// the pauses, at the fixture's level and 20 dB below it. A sign, a table or
// a filter fault in the shaping moves the noise to where the speech does
// not mask it, or out of the band.
TEST(QualityFloor, EightBitStageHidesItsNoiseBetterThanPlainRounding) {
  for (const auto& [name, pcm] : SpeechFixtures()) {
    SCOPED_TRACE(name);
    const Coded coded = Code(pcm);
    const EightBitNoise shaped = MeasureEightBitNoise(coded, true), plain = MeasureEightBitNoise(coded, false);
    EXPECT_LT(shaped.noise_to_signal_db, plain.noise_to_signal_db - 0.4);
    EXPECT_LT(shaped.weak_bands_db, plain.weak_bands_db - 0.4);
    EXPECT_LT(shaped.hiss_db, plain.hiss_db);
    EXPECT_LT(shaped.pause_db, plain.pause_db + 1.0);
    // 20 dB quieter the speech masks little: the stage must not turn its
    // noise into hiss that plain rounding would not make.
    Pcm quieter = pcm;
    for (std::int16_t& sample : quieter) sample = static_cast<std::int16_t>(sample / 10);
    const Coded quiet = Code(quieter);
    const EightBitNoise quiet_shaped = MeasureEightBitNoise(quiet, true), quiet_plain = MeasureEightBitNoise(quiet, false);
    EXPECT_LE(quiet_shaped.hiss_db, quiet_plain.hiss_db + 0.01);
    EXPECT_LE(quiet_shaped.noise_to_signal_db, quiet_plain.noise_to_signal_db + 0.01);
    EXPECT_LT(quiet_shaped.pause_db, quiet_plain.pause_db + 1.0);
  }
}

}  // namespace
}  // namespace speech_codec
