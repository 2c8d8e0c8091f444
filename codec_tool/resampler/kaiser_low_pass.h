// The low-pass kernel of the resampler: a sinc windowed by a Kaiser window,
// as a function of the distance from its centre in input samples. Kaiser's
// design formulas give the window's shape and length from the band edges
// and the attenuation wanted. Computed in portable arithmetic (basic
// operations, square roots and the codec's portable sine), so that every
// build gets the same taps.
#pragma once

struct LowPassDesign {
  double passEdge;  // cycles per input sample: flat up to here
  double stopEdge;  // cycles per input sample: attenuated from here on
  double attenuationDb;  // above 50 dB, where Kaiser's shape formula is linear
};

class KaiserLowPass {
 public:
  explicit KaiserLowPass(const LowPassDesign& design);

  // Taps on each side of the centre: the kernel is 0 from this distance on.
  int HalfWidth() const { return halfWidth_; }

  // Cycles per input sample, halfway through the transition band.
  double Cutoff() const { return cutoff_; }

  // The kernel's value at distance input samples from its centre.
  double At(double distance) const;

 private:
  int halfWidth_;
  double cutoff_;
  double beta_;
  double windowScale_;  // 1 / I0(beta)
};
