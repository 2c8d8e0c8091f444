// A mean built up one value at a time, so that per-frame scores of many
// files can be pooled into one corpus figure.
#pragma once

#include <cstddef>

namespace bench {

class RunningMean {
 public:
  void Add(double value) {
    sum_ += value;
    ++count_;
  }
  void Merge(const RunningMean& other) {
    sum_ += other.sum_;
    count_ += other.count_;
  }
  std::size_t count() const { return count_; }
  // 0 when nothing was added.
  double Mean() const { return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_); }

 private:
  double sum_ = 0.0;
  std::size_t count_ = 0;
};

}  // namespace bench
