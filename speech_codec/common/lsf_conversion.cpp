#include "common/lsf_conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/float_lanes.h"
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

using Series = std::array<double, kHalfOrder + 1>;

// Clenshaw evaluation of T5(x) + f1 T4(x) + ... + f4 T1(x) + f5 / 2, for a
// double or for two lanes with a series each.
template <typename Value>
Value Chebyshev(const std::array<Value, kHalfOrder + 1>& f, Value x) {
  Value b2{};
  Value b1 = b2 + 1.0;
  for (int k = 1; k < kHalfOrder; ++k) {
    const Value b0 = 2.0 * x * b1 - b2 + f[k];
    b2 = b1;
    b1 = b0;
  }
  return x * b1 - b2 + 0.5 * f[kHalfOrder];
}

bool SameSign(double a, double b) { return (a <= 0.0) == (b <= 0.0); }

// How finely roots are found. Exact LSFs take 24 halvings of the grid
// interval (less than 1e-9 of a grid step, far below what the float LSF
// holds) and the inverse cosine of the root. Approximate ones take 10
// halvings and the angle interpolated linearly across the interval: within
// about 2e-4 rad above 0.1 rad (h^2 cot(w) / 8 for a step h of pi / 256),
// for spectra that are fitted rather than coded.
struct Precision {
  int halvings;  // even
  bool exact_angles;
};
constexpr Precision kExact{24, true};
constexpr Precision kApproximate{10, false};
// Each round of BisectRoot takes two halvings.
static_assert(kExact.halvings % 2 == 0 && kApproximate.halvings % 2 == 0);

// One root alone. Each round makes two halvings: it evaluates the middle
// and both points that can be the next middle side by side, and then takes
// the halving the middle's sign chooses and the one after it; the points
// are those that one halving at a time would take.
double BisectRoot(const Series& f, double high, double low, double value_high, int halvings) {
  for (int step = 0; step < halvings; step += 2) {
    const double middle = 0.5 * (high + low);
    const double upper = 0.5 * (high + middle);  // the next middle when the root is above middle
    const double lower = 0.5 * (middle + low);   // and when it is below
    const double value = Chebyshev(f, middle);
    const double value_upper = Chebyshev(f, upper);
    const double value_lower = Chebyshev(f, lower);
    double next, value_next;
    if (SameSign(value, value_high)) {
      high = middle;
      value_high = value;
      next = lower;
      value_next = value_lower;
    } else {
      low = middle;
      next = upper;
      value_next = value_upper;
    }
    if (SameSign(value_next, value_high)) {
      high = next;
      value_high = value_next;
    } else {
      low = next;
    }
  }
  return 0.5 * (high + low);
}

// Many roots at once, two to a vector, one halving at a time: each lane
// takes the very halvings BisectRoot takes alone, and the lanes' chains of
// evaluations, which do not depend on one another, overlap.
struct Bracket {
  const Series* f;
  double high, low, value_high;
};

void BisectRoots(const Bracket* brackets, int count, int halvings, double* roots) {
  constexpr int kMaxPairs = kLpcOrder / 2;
  const int pairs = (count + 1) / 2;
  std::array<std::array<Double2, kHalfOrder + 1>, kMaxPairs> f;
  std::array<Double2, kMaxPairs> high, low;
  // The value at the upper end is replaced only by one on the same side of
  // zero, so which side it is on never changes: a mask made once. A middle
  // on the other side is told by an exclusive or of two comparisons, which
  // every vector unit has (an equality of 64-bit masks is not in SSE2).
  std::array<Mask2, kMaxPairs> high_not_positive;
  const Double2 zero{};
  for (int p = 0; p < pairs; ++p) {
    const Bracket& a = brackets[2 * p];
    const Bracket& b = brackets[std::min(2 * p + 1, count - 1)];
    for (int k = 0; k <= kHalfOrder; ++k) f[p][k] = Double2{(*a.f)[k], (*b.f)[k]};
    high[p] = Double2{a.high, b.high};
    low[p] = Double2{a.low, b.low};
    high_not_positive[p] = Double2{a.value_high, b.value_high} <= zero;
  }
  for (int step = 0; step < halvings; ++step) {
    for (int p = 0; p < pairs; ++p) {
      const Double2 middle = 0.5 * (high[p] + low[p]);
      const Double2 value = Chebyshev(f[p], middle);
      const Mask2 other_side = (value <= zero) ^ high_not_positive[p];
      high[p] = Select(other_side, high[p], middle);
      low[p] = Select(other_side, middle, low[p]);
    }
  }
  for (int i = 0; i < count; ++i) {
    const Double2 root = 0.5 * (high[i / 2] + low[i / 2]);
    roots[i] = root[i % 2];
  }
}

// The sum and difference polynomials of A(z) with their trivial roots at
// z = -1 and z = 1 divided out, both symmetric, so half of each is enough;
// and their values on the whole grid, computed first since the evaluations
// do not depend on one another.
struct RootSearch {
  std::array<Series, 2> poly{};
  std::array<std::array<double, kGridPoints + 1>, 2> values;

  explicit RootSearch(const LpcCoefficients& a) {
    Series& sum_poly = poly[0];
    Series& difference_poly = poly[1];
    sum_poly[0] = difference_poly[0] = 1.0;
    for (int i = 0; i < kHalfOrder; ++i) {
      sum_poly[i + 1] = a[i + 1] + a[kLpcOrder - i] - sum_poly[i];
      difference_poly[i + 1] = a[i + 1] - a[kLpcOrder - i] + difference_poly[i];
    }
    const CosineGrid& grid = Grid();
    for (int j = 0; j <= kGridPoints; ++j) {
      values[0][j] = Chebyshev(sum_poly, grid.x[j]);
      values[1][j] = Chebyshev(difference_poly, grid.x[j]);
    }
  }
};

// Byte j (1 .. kGridPoints) is 1 where a polynomial's values at grid
// points j - 1 and j lie on different sides of zero, as SameSign tells
// them, and 0 elsewhere; zeros pad the bytes to whole words. Each step is
// one loop over all points, which the compiler runs in vectors.
constexpr int kWordBytes = 8;
constexpr int kChangeBytes = (kGridPoints + kWordBytes) / kWordBytes * kWordBytes;
using SignChangeBytes = std::array<std::uint8_t, kChangeBytes>;

SignChangeBytes SignChanges(const std::array<double, kGridPoints + 1>& values) {
  std::array<std::uint8_t, kGridPoints + 1> not_positive;
  for (int j = 0; j <= kGridPoints; ++j) not_positive[j] = values[j] <= 0.0;
  SignChangeBytes changes{};
  for (int j = 1; j <= kGridPoints; ++j) changes[j] = not_positive[j] ^ not_positive[j - 1];
  return changes;
}

// The eight bytes from start (a multiple of eight) as one word, byte k as
// bits 8 k to 8 k + 7: on a little-endian processor, one load.
std::uint64_t ChangeWord(const SignChangeBytes& changes, int start) {
  std::uint64_t word = 0;
  for (int k = 0; k < kWordBytes; ++k) word |= static_cast<std::uint64_t>(changes[start + k]) << (8 * k);
  return word;
}

// The first point at or after from whose byte is set, or kGridPoints + 1
// when there is none: a word at a time, the bytes before from masked off,
// the first set byte found by the word's lowest set bit.
int NextChange(const SignChangeBytes& changes, int from) {
  int start = from / kWordBytes * kWordBytes;
  std::uint64_t word = ChangeWord(changes, start) & (~std::uint64_t{0} << (8 * (from - start)));
  while (word == 0) {
    start += kWordBytes;
    if (start == kChangeBytes) return kGridPoints + 1;
    word = ChangeWord(changes, start);
  }
  return start + std::countr_zero(word) / 8;
}

// The LSF of a root that lies between grid points j - 1 and j, whose angles
// bracket it.
double RootAngle(double root, int j) {
  const CosineGrid& grid = Grid();
  const double fraction = (grid.x[j - 1] - root) / (grid.x[j - 1] - grid.x[j]);
  return kPi * (j - 1 + fraction) / kGridPoints;
}

// The scan root after root: from x = 1 (w = 0) down to x = -1 (w = pi),
// and after each root on from the root itself with the other polynomial,
// since the roots of the two interlace.
bool ScanRoots(const RootSearch& search, Precision precision, LsfVector& lsf) {
  const CosineGrid& grid = Grid();
  LsfVector found{};
  int count = 0;
  int p = 0;
  double x_previous = grid.x[0];
  double value_previous = search.values[p][0];
  int j = 1;
  while (j <= kGridPoints && count < kLpcOrder) {
    const double x_current = grid.x[j];
    const double value_current = search.values[p][j];
    if (SameSign(value_previous, value_current)) {
      x_previous = x_current;
      value_previous = value_current;
      ++j;
      continue;
    }
    const double root = BisectRoot(search.poly[p], x_previous, x_current, value_previous, precision.halvings);
    const double guess = RootAngle(root, j);
    found[count++] = static_cast<float>(precision.exact_angles ? PortableArcCosine(root, guess) : guess);
    p = 1 - p;
    x_previous = root;
    value_previous = Chebyshev(search.poly[p], root);
  }
  if (count < kLpcOrder) return false;
  lsf = found;
  return true;
}

// The scan's roots found side by side. The plan assumes that the value of
// the next polynomial at a root has the sign of its value at the grid point
// before the root: then every root whose sign change lies between two grid
// points is bracketed by them, whatever the roots before it, and only a
// root in the same grid interval as the one before it waits for that one.
// A frame where the assumption fails, or where fewer than ten roots are
// planned, takes the scan itself.
bool SearchRoots(const RootSearch& search, Precision precision, LsfVector& lsf) {
  const CosineGrid& grid = Grid();
  struct Planned {
    int p, j;
    bool after_root;  // bracketed by the root before it and grid point j
  };
  // The scan's walk, from sign change to sign change: from grid point j,
  // the next change of the current polynomial; after a root, the other
  // polynomial's next change from the same point, which is bracketed by
  // the root when it lies in the same interval.
  std::array<Planned, kLpcOrder> plan;
  int count = 0;
  {
    const std::array<SignChangeBytes, 2> changes = {SignChanges(search.values[0]), SignChanges(search.values[1])};
    int p = 0, j = 1;
    while (count < kLpcOrder) {
      const int next = NextChange(changes[p], j);
      if (next > kGridPoints) break;
      plan[count] = {p, next, count > 0 && next == j};
      ++count;
      p = 1 - p;
      j = next;
    }
  }
  if (count < kLpcOrder) return ScanRoots(search, precision, lsf);

  std::array<Bracket, kLpcOrder> brackets;
  std::array<int, kLpcOrder> bracketed;
  int independent = 0;
  for (int k = 0; k < kLpcOrder; ++k) {
    if (plan[k].after_root) continue;
    const int p = plan[k].p, j = plan[k].j;
    brackets[independent] = {&search.poly[p], grid.x[j - 1], grid.x[j], search.values[p][j - 1]};
    bracketed[independent++] = k;
  }
  std::array<double, kLpcOrder> independent_roots, roots;
  BisectRoots(brackets.data(), independent, precision.halvings, independent_roots.data());
  for (int i = 0; i < independent; ++i) roots[bracketed[i]] = independent_roots[i];
  for (int k = 1; k < kLpcOrder; ++k) {
    const Planned& next = plan[k];
    const double value = Chebyshev(search.poly[next.p], roots[k - 1]);
    if (!SameSign(value, search.values[next.p][plan[k - 1].j - 1])) return ScanRoots(search, precision, lsf);
    if (next.after_root) {
      roots[k] = BisectRoot(search.poly[next.p], roots[k - 1], grid.x[next.j], value, precision.halvings);
    }
  }

  std::array<double, kLpcOrder> guesses, angles;
  for (int k = 0; k < kLpcOrder; ++k) guesses[k] = RootAngle(roots[k], plan[k].j);
  if (precision.exact_angles) {
    PortableArcCosines(roots, guesses, angles);
  } else {
    angles = guesses;
  }
  for (int k = 0; k < kLpcOrder; ++k) lsf[k] = static_cast<float>(angles[k]);
  return true;
}

}  // namespace

bool LpcToLsf(const LpcCoefficients& a, LsfVector& lsf) { return SearchRoots(RootSearch(a), kExact, lsf); }

bool LpcToApproximateLsf(const LpcCoefficients& a, LsfVector& lsf) {
  return SearchRoots(RootSearch(a), kApproximate, lsf);
}

bool LpcToLsfByScan(const LpcCoefficients& a, LsfVector& lsf) { return ScanRoots(RootSearch(a), kExact, lsf); }

LpcCoefficients LsfToLpc(const LsfVector& lsf) {
  // Products of second-order sections (1 - 2 cos(w) z^-1 + z^-2), the odd
  // LSFs for the sum polynomial and the even ones for the difference.
  std::array<double, kLpcOrder> angles, cosines;
  std::copy(lsf.begin(), lsf.end(), angles.begin());
  PortableCosines(angles, cosines);
  // Both products side by side, the sum polynomial's in lane 0; only the
  // coefficients up to kHalfOrder are kept, and none of them depends on a
  // higher one.
  std::array<Double2, kHalfOrder + 1> poly{};
  poly[0] = Double2{1.0, 1.0};
  int degree = 0;
  for (int i = 0; i < kLpcOrder; i += 2) {
    const Double2 c = -2.0 * Double2{cosines[i], cosines[i + 1]};
    for (int k = std::min(degree + 2, kHalfOrder); k >= 2; --k) poly[k] += c * poly[k - 1] + poly[k - 2];
    poly[1] += c * poly[0];
    degree += 2;
  }
  std::array<double, kHalfOrder + 1> f1, f2;
  for (int k = 0; k <= kHalfOrder; ++k) {
    f1[k] = poly[k][0];
    f2[k] = poly[k][1];
  }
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
