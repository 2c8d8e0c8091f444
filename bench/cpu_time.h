// CPU time of the whole process, which is what the speed figures count: a
// codec's work is charged whether or not the machine is busy otherwise.
#pragma once

#include <functional>

namespace bench {

double ProcessCpuSeconds();

// Runs work `runs` times (at least once) and returns the median CPU time
// of one run, in seconds.
double MedianCpuSeconds(int runs, const std::function<void()>& work);

}  // namespace bench
