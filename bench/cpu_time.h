// CPU time of the whole process, which is what the speed figures count: a
// codec's work is charged whether or not the machine is busy otherwise.
#pragma once

#include <functional>
#include <vector>

namespace bench {

double ProcessCpuSeconds();

// The CPU time that one call of work takes, in seconds.
double CpuSecondsOf(const std::function<void()>& work);

// The median of times (0 when there is none).
double Median(std::vector<double> times);

}  // namespace bench
