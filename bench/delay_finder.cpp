/*
 * Sums circular cross-correlations, taken through the FFT, into one total per lag, then picks the
 * peak of those totals. The constructor fixes the lag range, Add takes one file at a time, and
 * BestLag reads what has been added so far; with nothing added it returns the smallest lag.
 */
#include "delay_finder.h"

#include <algorithm>
#include <complex>
#include <stdexcept>

#include "fft.h"

namespace bench {

DelayFinder::DelayFinder(long min_lag, long max_lag) : min_lag_(min_lag) {
  if (max_lag <= min_lag) throw std::invalid_argument("empty lag range");
  correlation_.assign(static_cast<std::size_t>(max_lag - min_lag + 1), 0.0);
}

void DelayFinder::Add(std::span<const double> reference, std::span<const double> output) {
  if (reference.empty() || output.empty()) return;
  // Long enough that no lag searched wraps onto another in the circular
  // correlation.
  const long max_lag = min_lag_ + static_cast<long>(correlation_.size()) - 1;
  const auto widest_lag = static_cast<std::size_t>(std::max(max_lag, -min_lag_));
  const std::size_t span = reference.size() + output.size() + widest_lag;
  const Fft fft(NextPowerOfTwo(span));
  std::vector<std::complex<double>> ref(fft.size()), out(fft.size());
  std::copy(reference.begin(), reference.end(), ref.begin());
  std::copy(output.begin(), output.end(), out.begin());
  fft.Forward(ref);
  fft.Forward(out);
  // out[n + lag] * ref[n] summed over n is the inverse transform of OUT * conj(REF).
  for (std::size_t k = 0; k < fft.size(); ++k) {
    const std::complex<double> a = out[k];
    const std::complex<double> b = ref[k];
    out[k] = {a.real() * b.real() + a.imag() * b.imag(), a.imag() * b.real() - a.real() * b.imag()};
  }
  fft.Inverse(out);
  const auto size = static_cast<long>(fft.size());
  for (std::size_t i = 0; i < correlation_.size(); ++i) {
    const long lag = min_lag_ + static_cast<long>(i);
    // Negative lags sit at the end of the circular result: with size 1024, lag -3 is read from
    // index 1021. The second % brings lags of zero or more back into range.
    correlation_[i] += out[static_cast<std::size_t>(((lag % size) + size) % size)].real();
  }
}

double DelayFinder::BestLag() const {
  const auto peak = std::max_element(correlation_.begin(), correlation_.end());
  const auto index = static_cast<std::size_t>(peak - correlation_.begin());
  double offset = 0.0;
  if (index > 0 && index + 1 < correlation_.size()) {
    const double before = correlation_[index - 1];
    const double after = correlation_[index + 1];
    const double curvature = before - 2.0 * *peak + after;
    // The parabola's vertex leans towards the higher neighbour: 1, 4, 3 give a curvature of -4 and
    // an offset of 0.25. A flat top, or a peak at either end of the range, keeps the whole lag.
    if (curvature < 0.0) offset = 0.5 * (before - after) / curvature;
  }
  return static_cast<double>(min_lag_ + static_cast<long>(index)) + offset;
}

}  // namespace bench
