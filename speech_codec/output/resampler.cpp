#include "output/resampler.h"

#include <algorithm>
#include <cmath>

#include "common/portable_math.h"

namespace speech_codec {
namespace {

// The cutoff sits at the input's half rate, so that the taps' transition band
// (about 400 Hz either side) lies between the top of speech at 3.6 kHz, kept
// flat, and its first images from 4.4 kHz up, kept far down.
constexpr double kCutoffHz = 4000.0;
constexpr double kInputRate = 8000.0;
constexpr double kKaiserBeta = 7.5;

// Modified Bessel function I0 by its power series.
double BesselI0(double x) {
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// For output j of a frame: the newest input sample it uses and the weights
// of that sample and the kResamplerTaps - 1 before it.
struct Phases {
  std::array<int, kOutputBytesPerFrame> newest{};
  std::array<std::array<float, kResamplerTaps>, kOutputBytesPerFrame> taps{};
  Phases() {
    const double bandwidth = 2.0 * kCutoffHz / kInputRate;
    const double window_norm = BesselI0(kKaiserBeta);
    for (int j = 0; j < kOutputBytesPerFrame; ++j) {
      const int numerator = j * kFrameSamples;
      newest[j] = numerator / kOutputBytesPerFrame;
      const double position = numerator / double(kOutputBytesPerFrame);
      std::array<double, kResamplerTaps> weights{};
      double sum = 0.0;
      for (int k = 0; k < kResamplerTaps; ++k) {
        const int input_index = newest[j] - k;
        const double t = position - kResamplerDelaySamples - input_index;  // within half the taps
        const double ratio = t / kResamplerHalfTaps;
        const double window = ratio * ratio < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / window_norm : 0.0;
        const double x = kPi * bandwidth * t;
        const double sinc = x == 0.0 ? 1.0 : PortableSine(x) / x;
        weights[k] = bandwidth * sinc * window;
        sum += weights[k];
      }
      // Unit gain at DC in every phase, so a constant stays constant.
      for (int k = 0; k < kResamplerTaps; ++k) taps[j][k] = static_cast<float>(weights[k] / sum);
    }
  }
};

// The outputs are computed eight side by side. The eight outputs of a block
// reach back from one common newest input sample over a window a few
// samples longer than the taps, each output's taps placed at its own offset
// in the window and zero elsewhere, so that every step of the block's sums
// multiplies one input sample by a row of eight weights. Each output still
// adds its own products in the order of its taps, and the added zero terms
// leave every sum as it was (but for the sign of a sum that is exactly zero,
// which rounds to the same byte).
constexpr int kBlockOutputs = 8;
constexpr int kBlocks = (kOutputBytesPerFrame + kBlockOutputs - 1) / kBlockOutputs;

constexpr int NewestInput(int output) { return output * kFrameSamples / kOutputBytesPerFrame; }
constexpr int LastOutputOf(int block) { return std::min((block + 1) * kBlockOutputs, kOutputBytesPerFrame) - 1; }

constexpr int WidestBlockSpread() {
  int spread = 0;
  for (int b = 0; b < kBlocks; ++b) spread = std::max(spread, NewestInput(LastOutputOf(b)) - NewestInput(b * kBlockOutputs));
  return spread;
}
constexpr int kBlockWindow = kResamplerTaps + WidestBlockSpread();

// Every block's window must lie within the frame and the history kept of the
// frame before.
constexpr bool WindowsFitTheHistory() {
  for (int b = 0; b < kBlocks; ++b) {
    if (NewestInput(LastOutputOf(b)) - (kBlockWindow - 1) < -kResamplerTaps) return false;
  }
  return true;
}
static_assert(WindowsFitTheHistory());

struct BlockedPhases {
  std::array<int, kBlocks> newest{};  // the newest input sample of each block
  // [block][step][lane]: the weight of input newest - step in that output.
  std::array<std::array<std::array<float, kBlockOutputs>, kBlockWindow>, kBlocks> weights{};
  BlockedPhases() {
    const Phases phases;
    for (int b = 0; b < kBlocks; ++b) {
      newest[b] = NewestInput(LastOutputOf(b));
      for (int j = b * kBlockOutputs; j <= LastOutputOf(b); ++j) {
        const int offset = newest[b] - phases.newest[j];
        for (int k = 0; k < kResamplerTaps; ++k) weights[b][offset + k][j % kBlockOutputs] = phases.taps[j][k];
      }
    }
  }
};

const BlockedPhases& ResamplerPhases() {
  static const BlockedPhases phases;
  return phases;
}

}  // namespace

void Resampler::ProcessFrame(std::span<const float, kFrameSamples> input,
                             std::span<float, kOutputBytesPerFrame> output) {
  std::copy(buffer_.end() - kResamplerTaps, buffer_.end(), buffer_.begin());
  std::copy(input.begin(), input.end(), buffer_.begin() + kResamplerTaps);
  const BlockedPhases& phases = ResamplerPhases();
  const float* frame = buffer_.data() + kResamplerTaps;
  std::array<float, kBlocks * kBlockOutputs> blocked;
  for (int b = 0; b < kBlocks; ++b) {
    const float* newest = frame + phases.newest[b];
    const auto& weights = phases.weights[b];
    float sums[kBlockOutputs] = {};
    // Unrolled whole, the steps become one straight run of vector multiplies
    // and adds over the lanes.
#pragma GCC unroll kBlockWindow
    for (int step = 0; step < kBlockWindow; ++step) {
      const float sample = newest[-step];
      for (int lane = 0; lane < kBlockOutputs; ++lane) sums[lane] += weights[step][lane] * sample;
    }
    std::copy(sums, sums + kBlockOutputs, blocked.begin() + b * kBlockOutputs);
  }
  std::copy(blocked.begin(), blocked.begin() + kOutputBytesPerFrame, output.begin());
}

}  // namespace speech_codec
