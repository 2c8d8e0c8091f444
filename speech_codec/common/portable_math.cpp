#include "common/portable_math.h"

#include <algorithm>
#include <cmath>

namespace speech_codec {
namespace {

// Taylor series of cos and sin around 0 for |x| <= pi/4, accurate to ~1e-16,
// evaluated by Horner's rule with coefficients fixed when compiling.
constexpr int kSeriesTerms = 10;

struct SeriesCoefficients {
  double cosine[kSeriesTerms + 1]{};  // (-1)^n / (2n)!
  double sine[kSeriesTerms + 1]{};    // (-1)^n / (2n + 1)!
  constexpr SeriesCoefficients() {
    cosine[0] = sine[0] = 1.0;
    for (int n = 1; n <= kSeriesTerms; ++n) {
      cosine[n] = -cosine[n - 1] / ((2.0 * n - 1.0) * (2.0 * n));
      sine[n] = -sine[n - 1] / ((2.0 * n) * (2.0 * n + 1.0));
    }
  }
};
constexpr SeriesCoefficients kSeries;

double CosineKernel(double x) {
  const double x2 = x * x;
  double sum = kSeries.cosine[kSeriesTerms];
  for (int n = kSeriesTerms - 1; n >= 0; --n) sum = sum * x2 + kSeries.cosine[n];
  return sum;
}

double SineKernel(double x) {
  const double x2 = x * x;
  double sum = kSeries.sine[kSeriesTerms];
  for (int n = kSeriesTerms - 1; n >= 0; --n) sum = sum * x2 + kSeries.sine[n];
  return x * sum;
}

// floor(x) for |x| < 2^31 by truncation, which compiles to two
// instructions instead of a call where the machine has no rounding
// instruction of its own; the same value as std::floor.
double Floor(double x) {
  if (!(std::fabs(x) < 2147483648.0)) return std::floor(x);
  const double truncated = static_cast<double>(static_cast<int>(x));
  return truncated > x ? truncated - 1.0 : truncated;
}

// Both kernels are computed and the quadrant picks one by selection, not by
// a branch that the angles of successive calls would keep mispredicting.
inline double CosineOf(double radians) {
  // Reduce to a multiple of pi/2 plus a remainder in [-pi/4, pi/4].
  const double quarter = kPi / 2.0;
  const double turns = Floor(radians / quarter + 0.5);
  const double rest = radians - turns * quarter;
  // An int conversion where it fits: 32-bit x86 has no instruction for a
  // 64-bit one.
  const long long whole = std::fabs(turns) < 2147483648.0 ? static_cast<int>(turns) : static_cast<long long>(turns);
  const int quadrant = static_cast<int>(whole & 3);
  const double cosine = CosineKernel(rest), sine = SineKernel(rest);
  const double value = (quadrant & 1) ? sine : cosine;
  return (quadrant == 1 || quadrant == 2) ? -value : value;
}

inline double SineOf(double radians) { return CosineOf(radians - kPi / 2.0); }

// One step of Newton's method on cos(t) = x; false once t has settled.
constexpr int kArcCosineIterations = 40;
inline bool ArcCosineStep(double x, double& t) {
  const double sine = SineOf(t);
  if (sine < 1e-12) return false;
  const double step = (CosineOf(t) - x) / sine;
  t += step;
  if (t < 0.0) t = 0.0;
  if (t > kPi) t = kPi;
  return !(std::fabs(step) < 1e-15);
}

}  // namespace

double PortableCosine(double radians) { return CosineOf(radians); }

double PortableSine(double radians) { return SineOf(radians); }

void PortableCosines(std::span<const double> radians, std::span<double> cosines) {
  for (std::size_t i = 0; i < radians.size(); ++i) cosines[i] = CosineOf(radians[i]);
}

double PortableArcCosine(double x) { return PortableArcCosine(x, kPi / 2.0 - x * (kPi / 2.0)); }

double PortableArcCosine(double x, double guess) {
  double angle;
  PortableArcCosines(std::span(&x, 1), std::span(&guess, 1), std::span(&angle, 1));
  return angle;
}

void PortableArcCosines(std::span<const double> x, std::span<const double> guesses, std::span<double> angles) {
  // Every iteration steps each angle that still moves, so that the steps of
  // different angles, which do not depend on one another, overlap.
  constexpr std::size_t kChunk = 16;
  for (std::size_t start = 0; start < x.size(); start += kChunk) {
    const std::size_t count = std::min(kChunk, x.size() - start);
    bool moving[kChunk] = {};
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      const double value = x[start + i];
      double& t = angles[start + i];
      if (value >= 1.0) {
        t = 0.0;
      } else if (value <= -1.0) {
        t = kPi;
      } else {
        t = std::clamp(guesses[start + i], 0.0, kPi);
        moving[i] = any = true;
      }
    }
    for (int iteration = 0; iteration < kArcCosineIterations && any; ++iteration) {
      any = false;
      for (std::size_t i = 0; i < count; ++i) {
        if (!moving[i]) continue;
        moving[i] = ArcCosineStep(x[start + i], angles[start + i]);
        any = any || moving[i];
      }
    }
  }
}

double PortableLog2(double x) {
  if (!(x > 0.0)) return -1000.0;
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // exact, in [0.5, 1)
  // ln(m) = 2 atanh((m - 1) / (m + 1)), a fast series for m near 1.
  const double m = mantissa * std::sqrt(2.0);          // in [0.707, 1.414)
  const double u = (m - 1.0) / (m + 1.0);
  const double u2 = u * u;
  double power = u, sum = 0.0;
  for (int k = 1; k <= 41; k += 2) {
    sum += power / k;
    power *= u2;
  }
  const double ln_m = 2.0 * sum;
  return exponent - 0.5 + ln_m * 1.4426950408889634;
}

double PortableExp2(double x) {
  if (x > 1000.0) x = 1000.0;
  if (x < -1000.0) x = -1000.0;
  const double whole = std::floor(x);
  const double fraction = (x - whole) * 0.6931471805599453;  // ln 2
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 20; ++n) {
    term *= fraction / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(whole));
}

short SaturateToSample(float value) {
  if (!(value == value)) return 0;
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  return static_cast<short>(RoundToInteger(value));
}

void SaturateToSamples(std::span<const float> values, std::span<short> samples) {
  for (std::size_t n = 0; n < values.size(); ++n) samples[n] = SaturateToSample(values[n]);
}

}  // namespace speech_codec
