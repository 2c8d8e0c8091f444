// Weighted k-means (the generalised Lloyd algorithm) for training the LSF
// codebooks: each dimension of each training vector carries a weight, the
// distance is the weighted squared error and each centroid is the
// weighted mean of its cell, dimension by dimension.
#pragma once

#include <vector>

namespace speech_codec::training {

struct TrainingSet {
  int dimension = 0;
  std::vector<float> vectors;  // count * dimension
  std::vector<float> weights;  // count * dimension
  int Count() const { return dimension == 0 ? 0 : static_cast<int>(vectors.size()) / dimension; }
};

// Returns size * dimension centroid values. Deterministic: starts from
// evenly spaced training vectors and refills empty cells with the vector
// that is worst served.
std::vector<float> TrainCodebook(const TrainingSet& set, int size, int iterations);

// Index of the nearest centroid of codebook to vector i of set.
int Nearest(const TrainingSet& set, const std::vector<float>& codebook, int i);

}  // namespace speech_codec::training
