#include "encoder/lpc_analysis.h"

#include <algorithm>

#include "common/float_lanes.h"
#include "common/levinson_recursion.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kRisingLength = 200;
constexpr int kFallingLength = kAnalysisWindow - kRisingLength;
constexpr int kBufferLength = kSubframeHistory + kFrameSamples;
constexpr int kLongestWindow = std::max(kAnalysisWindow, kSubframeRising + kSubframeFalling);

// Half a Hann window over rising samples up to the peak, a quarter cosine
// down from it over falling samples, into window[0 .. rising + falling).
void FillWindow(int rising, int falling, float* window) {
  for (int n = 0; n < rising; ++n) {
    window[n] = static_cast<float>(0.54 - 0.46 * PortableCosine(kPi * n / (rising - 1)));
  }
  for (int n = 0; n < falling; ++n) {
    window[rising + n] = static_cast<float>(PortableCosine(0.5 * kPi * (n + 1) / (falling + 1)));
  }
}

struct Window {
  int start = 0;  // first sample in the buffer
  int length = 0;
  std::array<float, kLongestWindow> weights{};
};

struct AnalysisShape {
  Window frame;
  std::array<Window, kSubframes> subframes;
  // Factors on the autocorrelations: the frame's with a lag window, the
  // subframes' with the white-noise correction alone.
  std::array<double, kLpcOrder + 1> lag_window{};
  std::array<double, kLpcOrder + 1> correction_only{};
  AnalysisShape() {
    frame.start = kBufferLength - kAnalysisWindow;
    frame.length = kAnalysisWindow;
    FillWindow(kRisingLength, kFallingLength, frame.weights.data());
    for (int s = 0; s < kSubframes; ++s) {
      const int peak = kSubframeHistory + s * kSubframeSamples + kSubframePeak;
      const int falling = std::min(kSubframeFalling, kBufferLength - peak);
      subframes[s].start = peak - kSubframeRising;
      subframes[s].length = kSubframeRising + falling;
      FillWindow(kSubframeRising, falling, subframes[s].weights.data());
    }
    // Gaussian lag window for 60 Hz of bandwidth expansion: exp(-(2 pi f k / fs)^2 / 2).
    for (int k = 0; k <= kLpcOrder; ++k) {
      const double w = 2.0 * kPi * 60.0 * k / 8000.0;
      lag_window[k] = PortableExp2(-0.5 * w * w * 1.4426950408889634);
    }
    lag_window[0] = 1.0001;  // white-noise correction, about -40 dB
    correction_only.fill(1.0);
    correction_only[0] = lag_window[0];
  }
};

const AnalysisShape& Shape() {
  static const AnalysisShape shape;
  return shape;
}

// A(z) of the buffer's samples under window, the autocorrelations
// multiplied by factors.
LpcCoefficients AnalyseWindow(const std::array<float, kBufferLength>& buffer, const Window& window,
                              const std::array<double, kLpcOrder + 1>& factors) {
  // The windowed samples as doubles, zeros after them for the lags that
  // reach past the window: so the two samples that sample m multiplies for
  // lags k and k + 1 lie side by side. All lags are summed side by side,
  // two to a vector, each over the products x[m] x[m + k] in ascending m.
  // The zeros come last instead of first: adding a zero product leaves
  // a sum that is not -0 as it is, and a sum from +0 never becomes -0.
  constexpr int kLagPairs = (kLpcOrder + 2) / 2;
  const int length = window.length;
  const float* samples = buffer.data() + window.start;
  std::array<double, kLongestWindow + 2 * kLagPairs> windowed;
  for (int n = 0; n < length; ++n) windowed[n] = samples[n] * window.weights[n];
  std::fill(windowed.begin() + length, windowed.begin() + length + 2 * kLagPairs, 0.0);
  std::array<Double2, kLagPairs> pair_sums{};
  for (int m = 0; m < length; ++m) {
    const double* later = windowed.data() + m;  // later[k]: sample m + k
    const double current = later[0];
    for (int j = 0; j < kLagPairs; ++j) pair_sums[j] += current * LoadDouble2(later + 2 * j);
  }
  std::array<double, kLpcOrder + 1> r;
  for (int k = 0; k <= kLpcOrder; ++k) r[k] = pair_sums[k / 2][k % 2] * factors[k];
  // A floor on the energy keeps silence well defined: a flat spectrum.
  r[0] = std::max(r[0], 1.0);
  return LevinsonDurbin(r);
}

}  // namespace

LpcAnalyser::LpcAnalyser() { Shape(); }

LpcCoefficients LevinsonDurbin(const std::array<double, kLpcOrder + 1>& r) {
  const std::array<double, kLpcOrder + 1> a = LevinsonRecursion<kLpcOrder>(r);
  LpcCoefficients out;
  for (int i = 0; i <= kLpcOrder; ++i) out[i] = static_cast<float>(a[i]);
  return out;
}

void LpcAnalyser::Push(std::span<const float, kFrameSamples> frame) {
  std::copy(buffer_.begin() + kFrameSamples, buffer_.end(), buffer_.begin());
  std::copy(frame.begin(), frame.end(), buffer_.end() - kFrameSamples);
}

LpcCoefficients LpcAnalyser::AnalyseFrame() const {
  return AnalyseWindow(buffer_, Shape().frame, Shape().lag_window);
}

LpcCoefficients LpcAnalyser::Analyse(std::span<const float, kFrameSamples> frame) {
  Push(frame);
  return AnalyseFrame();
}

std::array<LpcCoefficients, kSubframes> LpcAnalyser::AnalyseSubframes() const {
  std::array<LpcCoefficients, kSubframes> out;
  const AnalysisShape& shape = Shape();
  for (int s = 0; s < kSubframes; ++s) out[s] = AnalyseWindow(buffer_, shape.subframes[s], shape.correction_only);
  return out;
}

}  // namespace speech_codec
