// Finds how far a codec's output lags its input: the cross-correlations of
// all files of the corpus are added up lag by lag, so that one delay holds
// for the whole codec and a file of little speech cannot mislead it; the
// peak is refined to a fraction of a sample by a parabola through its
// neighbours.
#pragma once

#include <span>
#include <vector>

namespace bench {

class DelayFinder {
 public:
  // Lags searched, in samples of the signals' common rate; min_lag < max_lag.
  DelayFinder(long min_lag, long max_lag);

  // reference, output: one file's signals at the same rate; the output may be longer.
  void Add(std::span<const double> reference, std::span<const double> output);

  // The lag at which the output best matches the reference (a positive lag:
  // the output comes later), in samples.
  double BestLag() const;

 private:
  long min_lag_;
  std::vector<double> correlation_;  // index: lag - min_lag_
};

}  // namespace bench
