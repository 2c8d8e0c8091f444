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

// The search reads the codebook in track order: slot 8 r + i stands for
// position 5 i + r, so that slots 0-7, 8-15 and 16-23 are tracks 0 to 2 and
// slots 24-39 are track 3 in the order of its indices, and the pulse
// positions of a track sit side by side in every row below.
constexpr int kResidues = 5;
constexpr int kPerResidue = L / kResidues;  // 8
constexpr int kTrackStart[kPulses] = {0, 8, 16, 24};
static_assert(kTrackStart[3] + kTrackPositions[3] == L);

constexpr int PositionOfSlot(int slot) { return kResidues * (slot % kPerResidue) + slot / kPerResidue; }

// The search sees the codebook through these: the backward-filtered target
// and the correlations of the impulse response, both with the pre-selected
// signs folded in, so that every candidate's correlation is a plain sum.
struct SearchTerms {
  std::array<float, L> d{};                 // by slot
  std::array<std::array<float, L>, L> phi;  // by slot and slot; every entry is written
  std::array<float, L> diagonal{};          // phi[k][k]
  std::array<float, L> sign{};              // by position
};

void ComputeSearchTerms(const float* target, const float* h, SearchTerms& terms) {
  // d = H^T x, the backward-filtered target; its sign at each position is
  // the sign a pulse there gets.
  float backward[L];
  BackwardFilter(target, h, backward);
  for (int n = 0; n < L; ++n) terms.sign[n] = backward[n] >= 0.0f ? 1.0f : -1.0f;
  // phi[i][j] = sum over m < L - max(i, j) of h[m] h[m + |i - j|] for
  // positions i and j, summed in ascending m. Each row is the row below it
  // shifted by one position plus one more term, h[L - 1 - i] h[L - 1 - j],
  // the last of every sum: so the rows are built from the last upwards.
  // The working rows are in track order, where the position after 5 i + r
  // is slot i of residue r + 1, or slot i + 1 of residue 0 after residue 4
  // (none after the last): every shift is a contiguous read.
  float reversed_h[L], slot_sign[L];
  for (int k = 0; k < L; ++k) {
    const int position = PositionOfSlot(k);
    reversed_h[k] = h[L - 1 - position];
    slot_sign[k] = terms.sign[position];
    terms.d[k] = std::fabs(backward[position]);
  }
  constexpr int kLastResidue = (kResidues - 1) * kPerResidue;
  float below[L] = {}, row[L];  // unsigned sums
  for (int i = L - 1; i >= 0; --i) {
    const float newest = h[L - 1 - i];
    for (int k = 0; k < kLastResidue; ++k) row[k] = below[k + kPerResidue] + newest * reversed_h[k];
    for (int j = 0; j < kPerResidue; ++j) {
      const float after = j + 1 < kPerResidue ? below[j + 1] : 0.0f;
      row[kLastResidue + j] = after + newest * reversed_h[kLastResidue + j];
    }
    const float row_sign = terms.sign[i];
    float* out = terms.phi[(i % kResidues) * kPerResidue + i / kResidues].data();
    for (int k = 0; k < L; ++k) out[k] = row[k] * row_sign * slot_sign[k];
    std::copy(row, row + L, below);
  }
  for (int k = 0; k < L; ++k) terms.diagonal[k] = terms.phi[k][k];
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
  std::array<Candidate, kKeptPairs> kept{};
  std::array<float, kKeptPairs> kept_score;
  kept_score.fill(-1.0f);  // below any real pair
  for (auto& candidate : kept) candidate.correlation = -1.0f;
  const int first_b = kTrackStart[b];
  for (int ia = 0; ia < kTrackPositions[a]; ++ia) {
    const int ka = kTrackStart[a] + ia;
    const float* row_a = terms.phi[ka].data() + first_b;
    // The row's scores side by side, then the rare ones worth keeping.
    float correlation[kMaxTrackPositions], energy[kMaxTrackPositions], score[kMaxTrackPositions];
    for (int ib = 0; ib < kTrackPositions[b]; ++ib) {
      correlation[ib] = terms.d[ka] + terms.d[first_b + ib];
      energy[ib] = terms.diagonal[ka] + terms.diagonal[first_b + ib] + 2.0f * row_a[ib];
      score[ib] = correlation[ib] * correlation[ib] / std::max(energy[ib], 1e-12f);
    }
    for (int ib = 0; ib < kTrackPositions[b]; ++ib) {
      if (!(score[ib] > kept_score.back())) continue;
      Candidate pair;
      pair.index[a] = ia;
      pair.index[b] = ib;
      pair.correlation = correlation[ib];
      pair.energy = energy[ib];
      InsertAmongBest(kept_score, kept, score[ib], pair);
    }
  }
  return kept;
}

// Completes a pair on tracks a and b with every pulse pair of tracks c and
// d, and updates best with any better result.
void CompletePair(const SearchTerms& terms, const Candidate& pair, int a, int b, int c, int d, Candidate& best) {
  const int ka = kTrackStart[a] + pair.index[a];
  const int kb = kTrackStart[b] + pair.index[b];
  const int first_c = kTrackStart[c], first_d = kTrackStart[d];
  const int count_d = kTrackPositions[d];
  const float* row_a = terms.phi[ka].data();
  const float* row_b = terms.phi[kb].data();
  float cross_d[kMaxTrackPositions];
  for (int id = 0; id < count_d; ++id) {
    const int kd = first_d + id;
    cross_d[id] = terms.diagonal[kd] + 2.0f * (row_a[kd] + row_b[kd]);
  }
  for (int ic = 0; ic < kTrackPositions[c]; ++ic) {
    const int kc = first_c + ic;
    const float correlation_c = pair.correlation + terms.d[kc];
    const float energy_c = pair.energy + terms.diagonal[kc] + 2.0f * (row_a[kc] + row_b[kc]);
    const float* row_c = terms.phi[kc].data() + first_d;
    // The row's candidates side by side; the best one so far is seldom
    // beaten, and a row where none beats it leaves it as it is.
    float correlation[kMaxTrackPositions], energy[kMaxTrackPositions];
    for (int id = 0; id < count_d; ++id) {
      correlation[id] = correlation_c + terms.d[first_d + id];
      energy[id] = energy_c + cross_d[id] + 2.0f * row_c[id];
    }
    const float best_square = best.correlation * best.correlation;
    int beaten = 0;
    for (int id = 0; id < count_d; ++id) {
      beaten |= correlation[id] * correlation[id] * best.energy > best_square * energy[id];
    }
    if (!beaten) continue;
    for (int id = 0; id < count_d; ++id) {
      if (best.BeatenBy(correlation[id], energy[id])) {
        best.index = pair.index;
        best.index[c] = ic;
        best.index[d] = id;
        best.correlation = correlation[id];
        best.energy = energy[id];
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
