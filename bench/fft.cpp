/*
 * Iterative decimation in time: the constructor tabulates the twiddles and the bit-reversed order,
 * and Transform reorders the data and then merges ever longer sub-transforms. Forward and Inverse
 * differ only in the sign of the twiddles' imaginary part, so one after the other returns the
 * input times size().
 */
#include "fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace bench {

std::size_t NextPowerOfTwo(std::size_t n) {
  std::size_t power = 1;
  while (power < n) power <<= 1;
  return power;
}

Fft::Fft(std::size_t size) : size_(size), twiddles_(size / 2), bit_reversed_(size) {
  if (size == 0 || (size & (size - 1)) != 0) {
    throw std::invalid_argument("FFT size must be a power of two");
  }
  // Each twiddle is computed directly rather than by repeated rotation, so
  // that long transforms keep their accuracy.
  for (std::size_t k = 0; k < size / 2; ++k) {
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
    twiddles_[k] = {std::cos(angle), std::sin(angle)};
  }
  int bits = 0;
  while ((std::size_t{1} << bits) < size) ++bits;
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t reversed = 0;
    for (int b = 0; b < bits; ++b) {
      // Mirrors the low bits of i: with size 8, index 1 (001) goes to 4 (100) and 3 (011) to 6
      // (110).
      if (i & (std::size_t{1} << b)) reversed |= std::size_t{1} << (bits - 1 - b);
    }
    bit_reversed_[i] = reversed;
  }
}

void Fft::Forward(std::span<std::complex<double>> data) const { Transform(data, false); }

void Fft::Inverse(std::span<std::complex<double>> data) const { Transform(data, true); }

void Fft::Transform(std::span<std::complex<double>> data, bool inverse) const {
  if (data.size() != size_) throw std::invalid_argument("FFT input of the wrong size");
  for (std::size_t i = 0; i < size_; ++i) {
    // Reversal is its own inverse, so a pair is met twice; swapping only from the smaller index
    // keeps the second visit from undoing the first.
    if (i < bit_reversed_[i]) std::swap(data[i], data[bit_reversed_[i]]);
  }
  for (std::size_t half = 1; half < size_; half <<= 1) {
    // One table serves every stage: with size 8 and half 2 the stride is 2, so entries 0 and 2
    // stand for exp(-2 pi i k / 4).
    const std::size_t stride = size_ / (2 * half);
    for (std::size_t start = 0; start < size_; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<double> twiddle = twiddles_[k * stride];
        const double tw_re = twiddle.real();
        const double tw_im = inverse ? -twiddle.imag() : twiddle.imag();
        const std::complex<double> x = data[start + k + half];
        // Written out, because the library's complex product checks for
        // infinities at every call.
        const std::complex<double> odd{tw_re * x.real() - tw_im * x.imag(),
                                       tw_re * x.imag() + tw_im * x.real()};
        // The difference is stored first, because the next line overwrites data[start + k].
        data[start + k + half] = data[start + k] - odd;
        data[start + k] += odd;
      }
    }
  }
}

}  // namespace bench
