#include "common/lsf_conversion.h"

#include <algorithm>

#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr int kHalfOrder = kLpcOrder / 2;
constexpr int kGridPoints = 256;

struct CosineGrid {
  std::array<double, kGridPoints + 1> x;
  CosineGrid() {
    for (int j = 0; j <= kGridPoints; ++j) x[j] = PortableCosine(kPi * j / kGridPoints);
  }
};

const CosineGrid& Grid() {
  static const CosineGrid grid;
  return grid;
}

// Clenshaw evaluation of T5(x) + f1 T4(x) + ... + f4 T1(x) + f5 / 2.
double Chebyshev(const std::array<double, kHalfOrder + 1>& f, double x) {
  double b2 = 0.0, b1 = 1.0;
  for (int k = 1; k < kHalfOrder; ++k) {
    const double b0 = 2.0 * x * b1 - b2 + f[k];
    b2 = b1;
    b1 = b0;
  }
  return x * b1 - b2 + 0.5 * f[kHalfOrder];
}

// The root of f between high and low, where f(high) = value_high and f
// changes sign, by 24 halvings: less than 1e-9 of a grid step, far below
// what the float LSF holds. Each round makes two halvings: it evaluates the
// middle and both points that can be the next middle side by side, and
// then takes the halving the middle's sign chooses and the one after it.
double BisectRoot(const std::array<double, kHalfOrder + 1>& f, double high, double low, double value_high) {
  constexpr int kHalvings = 24;
  static_assert(kHalvings % 2 == 0);
  auto same_sign = [](double a, double b) { return (a <= 0.0) == (b <= 0.0); };
  for (int step = 0; step < kHalvings; step += 2) {
    const double middle = 0.5 * (high + low);
    const double upper = 0.5 * (high + middle);  // the next middle when the root is above middle
    const double lower = 0.5 * (middle + low);   // and when it is below
    const double value = Chebyshev(f, middle);
    const double value_upper = Chebyshev(f, upper);
    const double value_lower = Chebyshev(f, lower);
    double next, value_next;
    if (same_sign(value, value_high)) {
      high = middle;
      value_high = value;
      next = lower;
      value_next = value_lower;
    } else {
      low = middle;
      next = upper;
      value_next = value_upper;
    }
    if (same_sign(value_next, value_high)) {
      high = next;
      value_high = value_next;
    } else {
      low = next;
    }
  }
  return 0.5 * (high + low);
}

}  // namespace

bool LpcToLsf(const LpcCoefficients& a, LsfVector& lsf) {
  // Sum and difference polynomials with their trivial roots at z = -1 and
  // z = 1 divided out; both are symmetric, so half of each is enough.
  std::array<double, kHalfOrder + 1> sum_poly{}, difference_poly{};
  sum_poly[0] = difference_poly[0] = 1.0;
  for (int i = 0; i < kHalfOrder; ++i) {
    sum_poly[i + 1] = a[i + 1] + a[kLpcOrder - i] - sum_poly[i];
    difference_poly[i + 1] = a[i + 1] - a[kLpcOrder - i] + difference_poly[i];
  }
  const CosineGrid& grid = Grid();
  // Both polynomials on the whole grid first: the evaluations do not depend
  // on one another, so they run side by side instead of one after another
  // in the scan.
  std::array<double, kGridPoints + 1> sum_values, difference_values;
  for (int j = 0; j <= kGridPoints; ++j) {
    sum_values[j] = Chebyshev(sum_poly, grid.x[j]);
    difference_values[j] = Chebyshev(difference_poly, grid.x[j]);
  }
  LsfVector found{};
  int count = 0;
  const auto* poly = &sum_poly;
  const auto* values = &sum_values;
  // Scan from x = 1 (w = 0) down to x = -1 (w = pi). After each root the
  // scan goes on from the root itself with the other polynomial, since the
  // roots of the two interlace.
  double x_previous = grid.x[0];
  double value_previous = (*values)[0];
  int j = 1;
  while (j <= kGridPoints && count < kLpcOrder) {
    const double x_current = grid.x[j];
    const double value_current = (*values)[j];
    if ((value_previous <= 0.0) == (value_current <= 0.0)) {
      x_previous = x_current;
      value_previous = value_current;
      ++j;
      continue;
    }
    const double root = BisectRoot(*poly, x_previous, x_current, value_previous);
    // The root lies between grid points j - 1 and j; their angles bracket it.
    const double fraction = (grid.x[j - 1] - root) / (grid.x[j - 1] - grid.x[j]);
    found[count++] = static_cast<float>(PortableArcCosine(root, kPi * (j - 1 + fraction) / kGridPoints));
    poly = (poly == &sum_poly) ? &difference_poly : &sum_poly;
    values = (values == &sum_values) ? &difference_values : &sum_values;
    x_previous = root;
    value_previous = Chebyshev(*poly, root);
  }
  if (count < kLpcOrder) return false;
  lsf = found;
  return true;
}

LpcCoefficients LsfToLpc(const LsfVector& lsf) {
  // Products of second-order sections (1 - 2 cos(w) z^-1 + z^-2), the odd
  // LSFs for the sum polynomial and the even ones for the difference.
  std::array<double, kHalfOrder + 1> f1{}, f2{};
  auto expand = [&](std::array<double, kHalfOrder + 1>& f, int first) {
    std::array<double, kLpcOrder + 1> poly{};
    poly[0] = 1.0;
    int degree = 0;
    for (int i = first; i < kLpcOrder; i += 2) {
      const double c = -2.0 * PortableCosine(lsf[i]);
      for (int k = degree + 2; k >= 2; --k) poly[k] += c * poly[k - 1] + poly[k - 2];
      poly[1] += c * poly[0];
      degree += 2;
    }
    for (int k = 0; k <= kHalfOrder; ++k) f[k] = poly[k];
  };
  expand(f1, 0);
  expand(f2, 1);
  // Restore the trivial roots and average: A(z) = (P(z) + Q(z)) / 2, using
  // the symmetry of P and the antisymmetry of Q.
  LpcCoefficients a{};
  a[0] = 1.0f;
  for (int i = 1; i <= kHalfOrder; ++i) {
    const double p = f1[i] + f1[i - 1];
    const double q = f2[i] - f2[i - 1];
    a[i] = static_cast<float>(0.5 * (p + q));
    a[kLpcOrder + 1 - i] = static_cast<float>(0.5 * (p - q));
  }
  return a;
}

void StabiliseLsf(LsfVector& lsf, float min_gap) {
  for (auto& value : lsf) {
    if (!(value == value)) value = 0.0f;
  }
  std::sort(lsf.begin(), lsf.end());
  float floor_value = min_gap;
  for (auto& value : lsf) {
    value = std::max(value, floor_value);
    floor_value = value + min_gap;
  }
  float ceiling = static_cast<float>(kPi) - min_gap;
  for (int i = kLpcOrder - 1; i >= 0; --i) {
    lsf[i] = std::min(lsf[i], ceiling);
    ceiling = lsf[i] - min_gap;
  }
}

}  // namespace speech_codec
