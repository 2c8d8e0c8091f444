// Short-time power spectra: Hann-windowed frames, zero-padded to a power of
// two, one-sided, scaled so that a frame's bins add up to the mean power per
// sample of the signal in it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "frames.h"

namespace bench {

class PowerSpectra {
 public:
  // fft_size: a power of two, at least layout.length.
  PowerSpectra(std::span<const double> signal, FrameLayout layout, std::size_t fft_size);

  std::size_t frames() const { return frames_; }
  std::size_t bins() const { return bins_; }  // fft_size / 2 + 1, from 0 Hz to half the rate
  std::span<const double> Frame(std::size_t index) const {
    return std::span<const double>(values_).subspan(index * bins_, bins_);
  }

 private:
  std::size_t frames_;
  std::size_t bins_;
  std::vector<double> values_;
};

// The 8000 Hz spectra that the spectral scores compare: 20 ms frames every
// 10 ms, 256-point transform (31.25 Hz per bin).
inline constexpr std::size_t kSpectralFftSize = 256;
inline constexpr double kSpectralBinHz = 8000.0 / kSpectralFftSize;
PowerSpectra SpeechSpectra(std::span<const double> signal);

}  // namespace bench
