// Deterministic test signals: a voiced, speech-like signal (a glottal pulse
// train with a gliding pitch through three formant resonators, with
// syllable-like loudness changes and pauses) and helpers around the codec.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <vector>

#include "encoder/input_high_pass.h"
#include "speech_codec.h"

namespace speech_codec::testing {

// The input as the encoder takes it in, through its high-pass: the codec is
// scored against this, so that the cut below the speech band, and the phase
// it turns there, are not counted as coding error.
inline std::vector<std::int16_t> AsTheEncoderHearsIt(const std::vector<std::int16_t>& pcm) {
  std::vector<float> samples(pcm.begin(), pcm.end());
  InputHighPass().Process(samples);
  std::vector<std::int16_t> filtered(samples.size());
  for (std::size_t n = 0; n < samples.size(); ++n) {
    filtered[n] = static_cast<std::int16_t>(std::lround(std::clamp(samples[n], -32768.0f, 32767.0f)));
  }
  return filtered;
}

inline std::vector<std::int16_t> SpeechLikeSignal(int frames) {
  const int length = frames * kFrameSamples;
  std::vector<double> raw(length);
  const double formants[3] = {700.0, 1200.0, 2600.0};
  const double bandwidths[3] = {90.0, 110.0, 160.0};
  double state[3][2] = {};
  double phase = 0.0;
  for (int n = 0; n < length; ++n) {
    const double t = n / 8000.0;
    const double pitch = 110.0 + 30.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
    phase += pitch / 8000.0;
    double excitation = 0.0;
    if (phase >= 1.0) {
      phase -= 1.0;
      excitation = 1.0;
    }
    double x = excitation * 6000.0;
    for (int f = 0; f < 3; ++f) {
      const double r = std::exp(-std::numbers::pi * bandwidths[f] / 8000.0);
      const double c = 2.0 * r * std::cos(2.0 * std::numbers::pi * formants[f] / 8000.0);
      const double y = x + c * state[f][0] - r * r * state[f][1];
      state[f][1] = state[f][0];
      state[f][0] = y;
      x = y * (1.0 - r);
    }
    const double syllable = std::sin(2.0 * std::numbers::pi * 2.0 * t);
    const double envelope = syllable > -0.3 ? 0.4 + 0.6 * std::fabs(syllable) : 0.0;
    raw[n] = x * envelope;
  }
  // Scaled to a 12000 peak, a loud but ordinary speech level.
  double peak = 1e-9;
  for (double value : raw) peak = std::max(peak, std::fabs(value));
  std::vector<std::int16_t> out(length);
  for (int n = 0; n < length; ++n) out[n] = static_cast<std::int16_t>(std::lround(raw[n] * 12000.0 / peak));
  return out;
}

// Segmental SNR (dB, 20 ms segments, silent segments skipped) of decoded
// against original, decoded delayed by delay samples.
inline double SegmentalSnr(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded,
                           int delay = 0) {
  double sum = 0.0;
  int segments = 0;
  for (std::size_t start = 0; start + kFrameSamples + delay <= decoded.size() && start + kFrameSamples <= original.size();
       start += kFrameSamples) {
    double signal = 0.0, noise = 0.0;
    for (int n = 0; n < kFrameSamples; ++n) {
      const double x = original[start + n], y = decoded[start + n + delay];
      signal += x * x;
      noise += (x - y) * (x - y);
    }
    if (signal < kFrameSamples * 100.0 * 100.0) continue;
    sum += std::clamp(10.0 * std::log10(signal / (noise + 1e-9)), -10.0, 35.0);
    ++segments;
  }
  return segments ? sum / segments : -100.0;
}

}  // namespace speech_codec::testing
