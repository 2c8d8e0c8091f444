/*
 * Reduces a signal to one energy per whole frame and judges each frame against the loudest, so a
 * file must be passed whole, not in pieces. ActiveSpeechPower averages over the frames that
 * ActiveFrames keeps, with the same layout for both.
 */
#include "frames.h"

#include <algorithm>

namespace bench {
namespace {

constexpr double kActivityRange = 1e-4;  // 40 dB

std::vector<double> FrameEnergies(std::span<const double> signal, FrameLayout layout) {
  std::vector<double> energies(layout.CountFor(signal.size()));
  for (std::size_t f = 0; f < energies.size(); ++f) {
    double energy = 0.0;
    for (double sample : signal.subspan(f * layout.hop, layout.length)) energy += sample * sample;
    energies[f] = energy;
  }
  return energies;
}

}  // namespace

std::vector<bool> ActiveFrames(std::span<const double> signal, FrameLayout layout) {
  const std::vector<double> energies = FrameEnergies(signal, layout);
  const double loudest = energies.empty() ? 0.0 : *std::max_element(energies.begin(), energies.end());
  std::vector<bool> active(energies.size());
  for (std::size_t f = 0; f < energies.size(); ++f) {
    // Without the first test an all-zero signal would count as active, since 0 >= 0 holds.
    active[f] = energies[f] > 0.0 && energies[f] >= loudest * kActivityRange;
  }
  return active;
}

double ActiveSpeechPower(std::span<const double> signal, FrameLayout layout) {
  const std::vector<double> energies = FrameEnergies(signal, layout);
  const std::vector<bool> active = ActiveFrames(signal, layout);
  double energy = 0.0;
  std::size_t frames = 0;
  for (std::size_t f = 0; f < energies.size(); ++f) {
    if (!active[f]) continue;
    energy += energies[f];
    ++frames;
  }
  // Where frames overlap, a shared sample counts in both the energy and the divisor, so the result
  // is still a power per sample.
  return frames == 0 ? 0.0 : energy / static_cast<double>(frames * layout.length);
}

}  // namespace bench
