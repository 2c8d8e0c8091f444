// Runs independent pieces of the training on all cores. Each piece writes
// only its own results, and the caller combines them in index order, so the
// tables come out the same whatever the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace speech_codec::training {

// Calls work(i) once for every i in [0, count), on several threads.
template <typename Work>
void ParallelFor(int count, Work&& work) {
  const int threads = std::max(1, std::min<int>(static_cast<int>(std::thread::hardware_concurrency()), 8));
  std::atomic<int> next{0};
  auto run = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (auto& thread : pool) thread.join();
}

}  // namespace speech_codec::training
