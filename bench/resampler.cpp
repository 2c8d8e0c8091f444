#include "resampler.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace bench {
namespace {

// How far down the stopband is.
constexpr double kAttenuationDb = 90.0;

// The Kaiser window at ratio (-1..1 across the window) for shape beta; the
// Bessel function I0 is summed as its power series.
double KaiserWindow(double ratio, double beta) {
  const auto bessel_i0 = [](double x) {
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
      term *= (x / (2.0 * k)) * (x / (2.0 * k));
      sum += term;
    }
    return sum;
  };
  if (ratio * ratio >= 1.0) return 0.0;
  return bessel_i0(beta * std::sqrt(1.0 - ratio * ratio)) / bessel_i0(beta);
}

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double angle = std::numbers::pi * x;
  return std::sin(angle) / angle;
}

}  // namespace

Resampler::Resampler(int input_rate, int output_rate, double shift_seconds, PassBand band) {
  if (input_rate <= 0 || output_rate <= 0) throw std::invalid_argument("sample rates must be positive");
  const int divisor = std::gcd(input_rate, output_rate);
  input_step_ = input_rate / divisor;
  output_step_ = output_rate / divisor;

  // Kaiser's design formulas give the window's shape and length for the
  // attenuation and the transition band, measured at the input rate.
  const double beta = 0.1102 * (kAttenuationDb - 8.7);
  const double transition = 2.0 * std::numbers::pi * (band.stopband_edge_hz - band.passband_edge_hz) / input_rate;
  const double length = (kAttenuationDb - 8.0) / (2.285 * transition);
  const long half_width = static_cast<long>(std::ceil(length / 2.0));
  // Cycles per input sample, halfway through the transition band.
  const double cutoff = (band.passband_edge_hz + band.stopband_edge_hz) / 2.0 / input_rate;
  const double shift_samples = shift_seconds * input_rate;

  phases_.resize(static_cast<std::size_t>(output_step_));
  for (long r = 0; r < output_step_; ++r) {
    // Input position of output r of a period, relative to the period's base.
    const double position =
        static_cast<double>(r * input_step_) / static_cast<double>(output_step_) + shift_samples;
    const long base = static_cast<long>(std::floor(position));
    Phase& phase = phases_[static_cast<std::size_t>(r)];
    phase.first_tap_offset = base - half_width + 1;
    phase.taps.resize(static_cast<std::size_t>(2 * half_width));
    double sum = 0.0;
    for (long j = 0; j < 2 * half_width; ++j) {
      const double distance = position - static_cast<double>(phase.first_tap_offset + j);
      const double window = KaiserWindow(distance / static_cast<double>(half_width), beta);
      const double tap = 2.0 * cutoff * Sinc(2.0 * cutoff * distance) * window;
      phase.taps[static_cast<std::size_t>(j)] = tap;
      sum += tap;
    }
    // Unit gain at DC in every phase, so that no phase pattern is imprinted
    // on the output.
    for (double& tap : phase.taps) tap /= sum;
  }
}

std::size_t Resampler::OutputLengthFor(std::size_t input_length) const {
  const auto in = static_cast<unsigned long long>(input_length);
  const auto numerator = static_cast<unsigned long long>(output_step_);
  const auto denominator = static_cast<unsigned long long>(input_step_);
  return static_cast<std::size_t>((in * numerator + denominator - 1) / denominator);
}

std::vector<double> Resampler::Run(std::span<const double> input, std::size_t output_length) const {
  std::vector<double> output(output_length);
  const long input_length = static_cast<long>(input.size());
  for (std::size_t n = 0; n < output_length; ++n) {
    const long period = static_cast<long>(n) / output_step_;
    const Phase& phase = phases_[n % static_cast<std::size_t>(output_step_)];
    const long first = period * input_step_ + phase.first_tap_offset;
    const long count = static_cast<long>(phase.taps.size());
    // Only the taps that meet input samples contribute.
    const long begin = first < 0 ? -first : 0;
    const long end = first + count > input_length ? input_length - first : count;
    double sum = 0.0;
    for (long j = begin; j < end; ++j) {
      sum += phase.taps[static_cast<std::size_t>(j)] * input[static_cast<std::size_t>(first + j)];
    }
    output[n] = sum;
  }
  return output;
}

}  // namespace bench
