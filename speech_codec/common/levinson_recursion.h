// Levinson's recursion: the prediction-error filter 1 + a1 z^-1 + ... of an
// autocorrelation r[0..order]. It stops at the last order whose reflection
// is below 1 in magnitude, so that the filter is always minimum phase.
//
// Value is double, or a type of lanes (output/double_lanes.h) that runs
// several recursions side by side, each lane as it runs alone: a lane that
// stops keeps its coefficients while the others go on. A lane type's
// comparisons give a mask with &, AnyLane, AllLanes and Select; for double
// the mask is a bool.
#pragma once

#include <array>

namespace speech_codec {

inline bool AnyLane(bool going) { return going; }
inline bool AllLanes(bool going) { return going; }
inline double Select(bool mask, double if_set, double otherwise) { return mask ? if_set : otherwise; }

template <int kOrder, typename Value = double>
std::array<Value, kOrder + 1> LevinsonRecursion(const std::array<Value, kOrder + 1>& r) {
  std::array<Value, kOrder + 1> a;
  a.fill(0.0);
  a[0] = 1.0;
  Value error = r[0];
  auto going = error > 0.0;
  for (int m = 1; m <= kOrder && AnyLane(going); ++m) {
    Value acc = r[m];
    for (int k = 1; k < m; ++k) acc += a[k] * r[m - k];
    const Value reflection = -acc / error;
    going = going & (reflection > -0.9999) & (reflection < 0.9999);
    // Almost always every lane goes on, and needs no selection. In place,
    // each pair of coefficients from both old values.
    const bool all_going = AllLanes(going);
    for (int k = 1, j = m - 1; k <= j; ++k, --j) {
      const Value low = a[k], high = a[j];
      const Value new_low = low + reflection * high, new_high = high + reflection * low;
      a[k] = all_going ? new_low : Select(going, new_low, low);
      a[j] = all_going ? new_high : Select(going, new_high, high);
    }
    const Value new_error = error * (1.0 - reflection * reflection);
    a[m] = all_going ? reflection : Select(going, reflection, a[m]);
    error = all_going ? new_error : Select(going, new_error, error);
    going = going & (error > 0.0);
  }
  return a;
}

}  // namespace speech_codec
