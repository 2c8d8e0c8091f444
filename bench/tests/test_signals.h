// Signals the bench's tests are built from.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace bench::testing_signals {

// amplitude * sin(2 pi f (n / rate + delay_seconds)) would lead; this one
// lags: sample n holds the sine's value at time n / rate - delay_seconds.
inline std::vector<double> Sine(int rate, double frequency, double amplitude, std::size_t length,
                                double delay_seconds = 0.0) {
  std::vector<double> signal(length);
  for (std::size_t n = 0; n < length; ++n) {
    const double time = static_cast<double>(n) / rate - delay_seconds;
    signal[n] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * time);
  }
  return signal;
}

// Uniform white noise in [-amplitude, amplitude), the same on every run.
inline std::vector<double> Noise(std::size_t length, double amplitude, std::uint32_t seed = 12345) {
  std::vector<double> signal(length);
  std::uint32_t state = seed;
  for (double& sample : signal) {
    state = state * 1664525u + 1013904223u;
    sample = amplitude * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
  }
  return signal;
}

// Power of a - b over [begin, end), relative to the power of a, in dB.
inline double ErrorDb(std::span<const double> a, std::span<const double> b, std::size_t begin, std::size_t end) {
  double signal = 0.0;
  double error = 0.0;
  for (std::size_t n = begin; n < end; ++n) {
    signal += a[n] * a[n];
    error += (a[n] - b[n]) * (a[n] - b[n]);
  }
  return 10.0 * std::log10(error / signal);
}

inline double PowerDb(std::span<const double> signal, std::size_t begin, std::size_t end) {
  double power = 0.0;
  for (std::size_t n = begin; n < end; ++n) power += signal[n] * signal[n];
  return 10.0 * std::log10(power / static_cast<double>(end - begin));
}

}  // namespace bench::testing_signals
