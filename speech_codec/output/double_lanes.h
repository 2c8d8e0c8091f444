// Four doubles side by side, for computations run for four inputs at once:
// arithmetic on them is lane by lane, each lane rounded as a double alone,
// so that a lane has the very bits that its computation has alone. They are
// held as two pairs, since SSE2 (the 32-bit build's floor) has registers of
// two doubles; a wider vector type the compiler would split lane by lane.
#pragma once

#include "common/float_lanes.h"

namespace speech_codec {

class Double4 {
 public:
  using Pair = Double2;
  using PairMask = Mask2;

  // A mask of lanes: all bits set in a lane that holds, none in one that does not.
  struct Mask {
    PairMask low, high;
    friend Mask operator&(Mask a, Mask b) { return {a.low & b.low, a.high & b.high}; }
    friend Mask operator|(Mask a, Mask b) { return {a.low | b.low, a.high | b.high}; }
    friend Mask operator~(Mask a) { return {~a.low, ~a.high}; }
    Mask& operator&=(Mask b) { return *this = *this & b; }
    bool Any() const { return ((low[0] | low[1]) | (high[0] | high[1])) != 0; }
    bool All() const { return ((low[0] & low[1]) & (high[0] & high[1])) != 0; }
    bool Holds(int lane) const { return (lane < 2 ? low[lane] : high[lane - 2]) != 0; }
  };

  // Uninitialised, as a double is; Double4{} is all zeros.
  Double4() = default;
  // Every lane x: implicit, so that a scalar in an expression stands for all lanes.
  Double4(double x) : low_{x, x}, high_{x, x} {}
  Double4(Pair low, Pair high) : low_(low), high_(high) {}

  // A scalar held twice over, as a table holds it so that spreading it over
  // the lanes takes no shuffle.
  using Repeated = Pair;
  static Repeated Repeat(double x) { return Repeated{x, x}; }
  // Every lane the scalar held in x.
  Double4(Repeated x) : low_(x), high_(x) {}

  double Lane(int lane) const { return lane < 2 ? low_[lane] : high_[lane - 2]; }
  void SetLane(int lane, double x) {
    if (lane < 2) {
      low_[lane] = x;
    } else {
      high_[lane - 2] = x;
    }
  }

  friend Double4 operator+(Double4 a, Double4 b) { return {a.low_ + b.low_, a.high_ + b.high_}; }
  friend Double4 operator-(Double4 a, Double4 b) { return {a.low_ - b.low_, a.high_ - b.high_}; }
  friend Double4 operator*(Double4 a, Double4 b) { return {a.low_ * b.low_, a.high_ * b.high_}; }
  friend Double4 operator/(Double4 a, Double4 b) { return {a.low_ / b.low_, a.high_ / b.high_}; }
  friend Double4 operator-(Double4 a) { return {-a.low_, -a.high_}; }
  Double4& operator+=(Double4 b) { return *this = *this + b; }
  Double4& operator-=(Double4 b) { return *this = *this - b; }
  Double4& operator*=(Double4 b) { return *this = *this * b; }

  friend Mask operator<(Double4 a, Double4 b) { return {a.low_ < b.low_, a.high_ < b.high_}; }
  friend Mask operator>(Double4 a, Double4 b) { return {a.low_ > b.low_, a.high_ > b.high_}; }
  friend Mask operator<=(Double4 a, Double4 b) { return {a.low_ <= b.low_, a.high_ <= b.high_}; }

  // if_set in the lanes of mask, otherwise elsewhere.
  friend Double4 Select(Mask mask, Double4 if_set, Double4 otherwise) {
    return {speech_codec::Select(mask.low, if_set.low_, otherwise.low_),
            speech_codec::Select(mask.high, if_set.high_, otherwise.high_)};
  }
  // std::max of each lane: a unless a < b.
  friend Double4 Max(Double4 a, Double4 b) { return Select(a < b, b, a); }

 private:
  Pair low_, high_;
};

inline bool AnyLane(Double4::Mask mask) { return mask.Any(); }
inline bool AllLanes(Double4::Mask mask) { return mask.All(); }

}  // namespace speech_codec
