/*
 * Builds a codebook by alternating two steps: assign each training vector to its nearest centroid,
 * then move each centroid to the weighted mean of its members. Assignment runs in parallel through
 * Nearest() and Distance(), while the sums are gathered serially in index order, so rounding does
 * not depend on thread timing. The set must hold at least one vector and have a nonzero dimension.
 */
#include "training/kmeans.h"

#include <cstdio>
#include <limits>

#include "training/parallel.h"

namespace speech_codec::training {
namespace {

float Distance(const TrainingSet& set, const std::vector<float>& codebook, int i, int c) {
  const int d = set.dimension;
  float sum = 0.0f;
  for (int k = 0; k < d; ++k) {
    const float diff = set.vectors[i * d + k] - codebook[c * d + k];
    sum += set.weights[i * d + k] * diff * diff;
  }
  return sum;
}

}  // namespace

int Nearest(const TrainingSet& set, const std::vector<float>& codebook, int i) {
  const int d = set.dimension;
  const int size = static_cast<int>(codebook.size()) / d;
  const float* vector = set.vectors.data() + static_cast<std::size_t>(i) * d;
  const float* weight = set.weights.data() + static_cast<std::size_t>(i) * d;
  int best = 0;
  float best_distance = std::numeric_limits<float>::max();
  for (int c = 0; c < size; ++c) {
    // The partial sum only grows, so a centroid is left as soon as it
    // reaches the best distance: the same choice as the full sum, sooner.
    const float* centroid = codebook.data() + static_cast<std::size_t>(c) * d;
    float distance = 0.0f;
    int k = 0;
    for (; k < d && distance < best_distance; ++k) {
      const float diff = vector[k] - centroid[k];
      distance += weight[k] * diff * diff;
    }
    // The last term can bring the sum up to the best distance with k == d, so it is tested again.
    // Ties keep the lower index.
    if (k == d && distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

std::vector<float> TrainCodebook(const TrainingSet& set, int size, int iterations) {
  const int d = set.dimension;
  const int count = set.Count();
  std::vector<float> codebook(static_cast<std::size_t>(size) * d);
  for (int c = 0; c < size; ++c) {
    // With 1000 vectors and 128 centroids, c = 1 takes vector 7 and c = 127 takes vector 992. The
    // product is formed in 64 bits to avoid overflow. Fewer vectors than centroids means repeated
    // starting points.
    const int source = static_cast<int>((static_cast<long long>(c) * count) / size);
    for (int k = 0; k < d; ++k) codebook[c * d + k] = set.vectors[source * d + k];
  }
  std::vector<int> assignment(count);
  std::vector<float> distance(count);
  for (int iteration = 0; iteration < iterations; ++iteration) {
    // Each call writes only slot i and the codebook stays unchanged meanwhile, so no locking is
    // needed.
    ParallelFor(count, [&](int i) {
      assignment[i] = Nearest(set, codebook, i);
      distance[i] = Distance(set, codebook, i, assignment[i]);
    });
    double total = 0.0;
    for (int i = 0; i < count; ++i) total += distance[i];
    std::vector<double> sums(codebook.size(), 0.0), weight_sums(codebook.size(), 0.0);
    std::vector<int> members(size, 0);
    for (int i = 0; i < count; ++i) {
      const int c = assignment[i];
      ++members[c];
      for (int k = 0; k < d; ++k) {
        sums[c * d + k] += static_cast<double>(set.weights[i * d + k]) * set.vectors[i * d + k];
        weight_sums[c * d + k] += set.weights[i * d + k];
      }
    }
    for (int c = 0; c < size; ++c) {
      if (members[c] == 0) {
        // Refill an empty cell with the worst-served vector.
        int worst = 0;
        for (int i = 1; i < count; ++i) {
          if (distance[i] > distance[worst]) worst = i;
        }
        for (int k = 0; k < d; ++k) codebook[c * d + k] = set.vectors[worst * d + k];
        // Zeroed so that another empty cell in this pass picks a different vector. The vector
        // still counts in its old cell's mean until the next assignment.
        distance[worst] = 0.0f;
        continue;
      }
      for (int k = 0; k < d; ++k) {
        // Needs a positive weight sum in each dimension of a cell that has members.
        codebook[c * d + k] = static_cast<float>(sums[c * d + k] / weight_sums[c * d + k]);
      }
    }
    // The error was measured before this pass moved the centroids, so it describes the codebook
    // the pass started with.
    std::fprintf(stderr, "  k-means %d x %d, pass %d: mean error %.6f\n", size, d, iteration + 1,
                 total / count);
  }
  return codebook;
}

}  // namespace speech_codec::training
