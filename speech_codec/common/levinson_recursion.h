// Levinson's recursion: the prediction-error filter 1 + a1 z^-1 + ... of an
// autocorrelation r[0..order]. It stops at the last order whose reflection
// is below 1 in magnitude, so that the filter is always minimum phase.
#pragma once

#include <array>

namespace speech_codec {

template <int kOrder>
std::array<double, kOrder + 1> LevinsonRecursion(const std::array<double, kOrder + 1>& r) {
  std::array<double, kOrder + 1> a{};
  a[0] = 1.0;
  double error = r[0];
  for (int m = 1; m <= kOrder && error > 0.0; ++m) {
    double acc = r[m];
    for (int k = 1; k < m; ++k) acc += a[k] * r[m - k];
    const double reflection = -acc / error;
    if (!(reflection > -0.9999 && reflection < 0.9999)) break;
    // In place, each pair of coefficients from both old values.
    for (int k = 1, j = m - 1; k <= j; ++k, --j) {
      const double low = a[k], high = a[j];
      a[k] = low + reflection * high;
      a[j] = high + reflection * low;
    }
    a[m] = reflection;
    error *= 1.0 - reflection * reflection;
  }
  return a;
}

}  // namespace speech_codec
