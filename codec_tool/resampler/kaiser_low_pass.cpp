/*
 * Designs a finite filter kernel once, then evaluates it at any distance: the constructor fixes
 * the window's shape, half-width, cutoff and scale, and At multiplies a sinc by that window.
 */
#include "kaiser_low_pass.h"

#include <cmath>

#include "common/float_determinism.h"
#include "common/portable_math.h"

namespace {

using speech_codec::kPi;

// The modified Bessel function I0 by its power series, summed until the
// terms no longer change the sum.
double BesselI0(double x) {
  const double quarterSquare = x * x / 4.0;
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 500; ++k) {
    term = term * quarterSquare / (static_cast<double>(k) * static_cast<double>(k));
    const double next = sum + term;
    if (next == sum) break;
    sum = next;
  }
  return sum;
}

}  // namespace

KaiserLowPass::KaiserLowPass(const LowPassDesign& design) {
  const double attenuation = design.attenuationDb;
  // For 100 dB this is 0.1102 * 91.3, about 10.06.
  beta_ = 0.1102 * (attenuation - 8.7);
  const double transition = 2.0 * kPi * (design.stopEdge - design.passEdge);
  const double length = (attenuation - 7.95) / (2.285 * transition);
  // Rounding up avoids a kernel shorter than the formula asks; stopEdge must exceed passEdge for a
  // finite, positive length.
  halfWidth_ = static_cast<int>(std::ceil(length / 2.0));
  cutoff_ = (design.passEdge + design.stopEdge) / 2.0;
  windowScale_ = 1.0 / BesselI0(beta_);
}

double KaiserLowPass::At(double distance) const {
  const double ratio = distance / static_cast<double>(halfWidth_);
  // Also keeps the square root's argument below positive.
  if (ratio * ratio >= 1.0) return 0.0;
  const double window = BesselI0(beta_ * std::sqrt(1.0 - ratio * ratio)) * windowScale_;
  const double x = 2.0 * cutoff_ * distance;
  // At the centre the quotient would be 0 / 0; its limit is 1.
  const double sinc = x == 0.0 ? 1.0 : speech_codec::PortableSine(kPi * x) / (kPi * x);
  return 2.0 * cutoff_ * sinc * window;
}
