// In-place radix-2 complex FFT of one fixed size, for the short-time spectra
// of the scores and for the cross-correlations that align codec outputs.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace bench {

// The smallest power of two that is at least n (1 for n = 0).
std::size_t NextPowerOfTwo(std::size_t n);

class Fft {
 public:
  // size: a power of two.
  explicit Fft(std::size_t size);

  std::size_t size() const { return size_; }
  // data: size() values, transformed in place; Inverse is not scaled by 1/size.
  void Forward(std::span<std::complex<double>> data) const;
  void Inverse(std::span<std::complex<double>> data) const;

 private:
  void Transform(std::span<std::complex<double>> data, bool inverse) const;

  std::size_t size_;
  std::vector<std::complex<double>> twiddles_;  // exp(-2 pi i k / size), k < size / 2
  std::vector<std::size_t> bit_reversed_;
};

}  // namespace bench
