/*
 * Cuts a signal into overlapping windowed frames, transforms each one and stores the scaled bin
 * powers one frame after another in a single array. The constructor does all the work.
 */
#include "power_spectra.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

#include "fft.h"

namespace bench {

// The initialisers rely on the members' declaration order, as values_ is sized from frames_ and
// bins_.
PowerSpectra::PowerSpectra(std::span<const double> signal, FrameLayout layout, std::size_t fft_size)
    : frames_(layout.CountFor(signal.size())), bins_(fft_size / 2 + 1), values_(frames_ * bins_) {
  if (fft_size < layout.length) throw std::invalid_argument("FFT shorter than the frame");
  const Fft fft(fft_size);
  std::vector<double> window(layout.length);
  double window_energy = 0.0;
  for (std::size_t n = 0; n < layout.length; ++n) {
    window[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(n) + 0.5) /
                                     static_cast<double>(layout.length));
    window_energy += window[n] * window[n];
  }
  // By Parseval the squared bins add up to fft_size times the windowed energy, so this scale turns
  // their sum into mean power. A constant signal of 1 gives bins that add up to 1.
  const double scale = 1.0 / (static_cast<double>(fft_size) * window_energy);
  std::vector<std::complex<double>> buffer(fft_size);
  for (std::size_t f = 0; f < frames_; ++f) {
    const auto frame = signal.subspan(f * layout.hop, layout.length);
    for (std::size_t n = 0; n < fft_size; ++n) buffer[n] = n < layout.length ? frame[n] * window[n] : 0.0;
    fft.Forward(buffer);
    for (std::size_t k = 0; k < bins_; ++k) {
      const bool edge = k == 0 || k == fft_size / 2;  // DC and half the rate have no mirror bin
      values_[f * bins_ + k] = std::norm(buffer[k]) * scale * (edge ? 1.0 : 2.0);
    }
  }
}

PowerSpectra SpeechSpectra(std::span<const double> signal) {
  return PowerSpectra(signal, kSpectralFrames, kSpectralFftSize);
}

}  // namespace bench
