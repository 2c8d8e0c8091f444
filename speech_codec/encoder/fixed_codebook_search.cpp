#include "encoder/fixed_codebook_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/algebraic_codebook.h"
#include "encoder/best_candidates.h"
#include "encoder/pitch_search.h"

namespace speech_codec {
namespace {

constexpr int L = kSubframeSamples;
constexpr int kMaxTrackPositions = 16;
// Pulse pairs of the first two tracks kept for the search of the other two:
// three keep nearly all of the gain of four (two lose about 0.1 dB of
// segmental SNR on voices outside the training set).
constexpr int kKeptPairs = 3;

// The search sees the codebook through these: the backward-filtered target
// and the correlations of the impulse response, both with the pre-selected
// signs folded in, so that every candidate's correlation is a plain sum.
struct SearchTerms {
  std::array<float, L> d{};
  std::array<std::array<float, L>, L> phi;  // every entry is written
  std::array<float, L> sign{};
};

struct TrackPositions {
  std::array<std::array<int, kMaxTrackPositions>, kPulses> position{};
  TrackPositions() {
    for (int t = 0; t < kPulses; ++t) {
      for (int i = 0; i < kTrackPositions[t]; ++i) position[t][i] = PulsePosition(t, i);
    }
  }
};

const TrackPositions& Tracks() {
  static const TrackPositions tracks;
  return tracks;
}

void ComputeSearchTerms(const float* target, const float* h, SearchTerms& terms) {
  // d = H^T x, the backward-filtered target; its sign at each position is
  // the sign a pulse there gets.
  float backward[L];
  BackwardFilter(target, h, backward);
  for (int n = 0; n < L; ++n) {
    terms.sign[n] = backward[n] >= 0.0f ? 1.0f : -1.0f;
    terms.d[n] = std::fabs(backward[n]);
  }
  // phi[i][j] = sum over m < L - max(i, j) of h[m] h[m + |i - j|], summed
  // in ascending m. Each row is the row below it shifted by one place plus
  // one more term, h[L - 1 - i] h[L - 1 - j], the last of every sum: so the
  // rows are built from the last upwards, each in one pass that runs four
  // columns at a time.
  float reversed_h[L];
  for (int m = 0; m < L; ++m) reversed_h[m] = h[L - 1 - m];
  float below[L + 1] = {}, row[L + 1] = {};  // the unsigned sums; [L] stays 0
  for (int i = L - 1; i >= 0; --i) {
    const float newest = reversed_h[i];
    for (int j = 0; j < L; ++j) row[j] = below[j + 1] + newest * reversed_h[j];
    const float row_sign = terms.sign[i];
    for (int j = 0; j < L; ++j) terms.phi[i][j] = row[j] * row_sign * terms.sign[j];
    std::copy(row, row + L, below);
  }
}

// A candidate's correlation with the target and its filtered energy; the
// search maximises correlation^2 / energy.
struct Candidate {
  std::array<int, kPulses> index{};  // by track
  float correlation = 0.0f;
  float energy = 1.0f;
  bool BeatenBy(float other_correlation, float other_energy) const {
    return other_correlation * other_correlation * energy > correlation * correlation * other_energy;
  }
};

// The kKeptPairs best pulse pairs on tracks a and b, best first. Pairs
// are ranked by correlation^2 / energy; a pair no better than the worst kept
// one costs a single comparison.
std::array<Candidate, kKeptPairs> BestPairs(const SearchTerms& terms, int a, int b) {
  const TrackPositions& tracks = Tracks();
  std::array<Candidate, kKeptPairs> kept{};
  std::array<float, kKeptPairs> kept_score;
  kept_score.fill(-1.0f);  // below any real pair
  for (auto& candidate : kept) candidate.correlation = -1.0f;
  for (int ia = 0; ia < kTrackPositions[a]; ++ia) {
    const int pa = tracks.position[a][ia];
    for (int ib = 0; ib < kTrackPositions[b]; ++ib) {
      const int pb = tracks.position[b][ib];
      const float correlation = terms.d[pa] + terms.d[pb];
      const float energy = terms.phi[pa][pa] + terms.phi[pb][pb] + 2.0f * terms.phi[pa][pb];
      const float score = correlation * correlation / std::max(energy, 1e-12f);
      if (!(score > kept_score.back())) continue;
      Candidate pair;
      pair.index[a] = ia;
      pair.index[b] = ib;
      pair.correlation = correlation;
      pair.energy = energy;
      InsertAmongBest(kept_score, kept, score, pair);
    }
  }
  return kept;
}

// Completes a pair on tracks a and b with every pulse pair of tracks c and
// d, and updates best with any better result.
void CompletePair(const SearchTerms& terms, const Candidate& pair, int a, int b, int c, int d, Candidate& best) {
  const TrackPositions& tracks = Tracks();
  const int pa = tracks.position[a][pair.index[a]];
  const int pb = tracks.position[b][pair.index[b]];
  std::array<float, kMaxTrackPositions> cross_d{};
  for (int id = 0; id < kTrackPositions[d]; ++id) {
    const int pd = tracks.position[d][id];
    cross_d[id] = terms.phi[pd][pd] + 2.0f * (terms.phi[pa][pd] + terms.phi[pb][pd]);
  }
  for (int ic = 0; ic < kTrackPositions[c]; ++ic) {
    const int pc = tracks.position[c][ic];
    const float correlation_c = pair.correlation + terms.d[pc];
    const float energy_c = pair.energy + terms.phi[pc][pc] + 2.0f * (terms.phi[pa][pc] + terms.phi[pb][pc]);
    const auto& row_c = terms.phi[pc];
    for (int id = 0; id < kTrackPositions[d]; ++id) {
      const int pd = tracks.position[d][id];
      const float correlation = correlation_c + terms.d[pd];
      const float energy = energy_c + cross_d[id] + 2.0f * row_c[pd];
      if (best.BeatenBy(correlation, energy)) {
        best.index = pair.index;
        best.index[c] = ic;
        best.index[d] = id;
        best.correlation = correlation;
        best.energy = energy;
      }
    }
  }
}

}  // namespace

FixedChoice SearchFixedCodebook(const float* target, const float* h) {
  SearchTerms terms;
  ComputeSearchTerms(target, h, terms);
  // Depth first: the best few pairs of two tracks, each completed by every
  // pair of the other two; then the same with the roles of the halves
  // swapped. This evaluates about a tenth of the codebook and rarely
  // misses its best entry by much.
  constexpr int kOrders[][kPulses] = {{0, 1, 2, 3}, {2, 3, 0, 1}};
  Candidate best;
  best.correlation = 0.0f;
  for (const auto& order : kOrders) {
    for (const Candidate& pair : BestPairs(terms, order[0], order[1])) {
      if (pair.correlation < 0.0f) continue;
      CompletePair(terms, pair, order[0], order[1], order[2], order[3], best);
    }
  }
  FixedChoice choice{EncodePulsePositions(best.index), 0};
  for (int k = 0; k < kPulses; ++k) {
    if (terms.sign[PulsePosition(k, best.index[k])] > 0.0f) choice.sign_code |= 1u << k;
  }
  return choice;
}

}  // namespace speech_codec
