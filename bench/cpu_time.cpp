#include "cpu_time.h"

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double MedianCpuSeconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < std::max(runs, 1); ++run) {
    const double start = ProcessCpuSeconds();
    work();
    times.push_back(ProcessCpuSeconds() - start);
  }
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2.0;
}

}  // namespace bench
