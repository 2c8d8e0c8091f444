#include "encoder/lpc_analysis.h"

#include <algorithm>

#include "common/float_lanes.h"
#include "common/levinson_recursion.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kRisingLength = 200;
constexpr int kFallingLength = kAnalysisWindow - kRisingLength;

struct AnalysisShape {
  std::array<float, kAnalysisWindow> window{};
  std::array<double, kLpcOrder + 1> lag_window{};
  AnalysisShape() {
    // Half a Hann window up to the peak, a quarter cosine down from it.
    for (int n = 0; n < kRisingLength; ++n) {
      window[n] = static_cast<float>(0.54 - 0.46 * PortableCosine(kPi * n / (kRisingLength - 1)));
    }
    for (int n = 0; n < kFallingLength; ++n) {
      window[kRisingLength + n] = static_cast<float>(PortableCosine(0.5 * kPi * (n + 1) / (kFallingLength + 1)));
    }
    // Gaussian lag window for 60 Hz of bandwidth expansion: exp(-(2 pi f k / fs)^2 / 2).
    for (int k = 0; k <= kLpcOrder; ++k) {
      const double w = 2.0 * kPi * 60.0 * k / 8000.0;
      lag_window[k] = PortableExp2(-0.5 * w * w * 1.4426950408889634);
    }
    lag_window[0] = 1.0001;  // white-noise correction, about -40 dB
  }
};

const AnalysisShape& Shape() {
  static const AnalysisShape shape;
  return shape;
}

}  // namespace

LpcAnalyser::LpcAnalyser() { Shape(); }

LpcCoefficients LevinsonDurbin(const std::array<double, kLpcOrder + 1>& r) {
  const std::array<double, kLpcOrder + 1> a = LevinsonRecursion<kLpcOrder>(r);
  LpcCoefficients out;
  for (int i = 0; i <= kLpcOrder; ++i) out[i] = static_cast<float>(a[i]);
  return out;
}

LpcCoefficients LpcAnalyser::Analyse(std::span<const float, kFrameSamples> frame) {
  std::copy(buffer_.begin() + kFrameSamples, buffer_.end(), buffer_.begin());
  std::copy(frame.begin(), frame.end(), buffer_.begin() + kAnalysisHistory);
  const AnalysisShape& shape = Shape();
  // The windowed samples as doubles in reverse order, zeros after them for
  // the lags that reach before the window: so the two samples that lags k
  // and k + 1 multiply by sample n lie side by side. All lags are summed
  // side by side, two to a vector, each over n in ascending order.
  constexpr int kLagPairs = (kLpcOrder + 2) / 2;
  std::array<double, kAnalysisWindow + 2 * kLagPairs> reversed{};
  for (int n = 0; n < kAnalysisWindow; ++n) reversed[kAnalysisWindow - 1 - n] = buffer_[n] * shape.window[n];
  std::array<Double2, kLagPairs> pair_sums{};
  for (int n = 0; n < kAnalysisWindow; ++n) {
    const double* past = reversed.data() + (kAnalysisWindow - 1 - n);  // past[k]: sample n - k
    const double current = past[0];
    for (int j = 0; j < kLagPairs; ++j) pair_sums[j] += current * LoadDouble2(past + 2 * j);
  }
  std::array<double, kLpcOrder + 1> sum;
  for (int k = 0; k <= kLpcOrder; ++k) sum[k] = pair_sums[k / 2][k % 2];
  std::array<double, kLpcOrder + 1> r;
  for (int k = 0; k <= kLpcOrder; ++k) r[k] = sum[k] * shape.lag_window[k];
  // A floor on the energy keeps silence well defined: a flat spectrum.
  r[0] = std::max(r[0], 1.0);
  return LevinsonDurbin(r);
}

}  // namespace speech_codec
