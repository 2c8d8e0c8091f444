#include "encoder/fixed_codebook_search.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "common/algebraic_codebook.h"
#include "common/float_lanes.h"
#include "encoder/best_candidates.h"
#include "encoder/pitch_search.h"

namespace speech_codec {
namespace {

constexpr int L = kSubframeSamples;
// Signed pulse pairs kept for the search of the other two tracks: of tracks
// 0 and 1, each completed over the 128 position pairs of tracks 2 and 3, and
// of tracks 2 and 3, each completed over the 64 of tracks 0 and 1. Taking
// the best pair of each position of the first track spreads them over that
// track; the pairs of highest score alone cost more (their selection) for
// no result clearly better.
constexpr int kKeptPairsFirst = 6;
constexpr int kKeptPairsSecond = 6;

// The search reads the codebook in track order: slot 8 r + i stands for
// position 5 i + r, so that slots 0-7, 8-15 and 16-23 are tracks 0 to 2 and
// slots 24-39 are track 3 in the order of its indices, and the pulse
// positions of a track sit side by side in every row below.
constexpr int kResidues = 5;
constexpr int kPerResidue = L / kResidues;  // 8
constexpr int kTrackStart[kPulses] = {0, 8, 16, 24};
static_assert(kTrackStart[3] + kTrackPositions[3] == L);

constexpr int PositionOfSlot(int slot) { return kResidues * (slot % kPerResidue) + slot / kPerResidue; }
constexpr auto kSlotPositions = [] {
  std::array<int, L> positions{};
  for (int k = 0; k < L; ++k) positions[k] = PositionOfSlot(k);
  return positions;
}();
constexpr auto kPositionSlots = [] {
  std::array<int, L> slots{};
  for (int k = 0; k < L; ++k) slots[PositionOfSlot(k)] = k;
  return slots;
}();

// Every track starts and ends on a whole group of four slots, so the
// search runs over lanes of four with no remainder.
constexpr int kLanes = 4;
constexpr int kRowLanes = L / kLanes;  // 10
static_assert(kTrackStart[1] % kLanes == 0 && kTrackStart[2] % kLanes == 0 && kTrackStart[3] % kLanes == 0);

// The comparisons whose lanes are gathered into one 16-bit group of bits.
constexpr int kGroupVectors = 4;

// A pulse's sign is held as a float's sign bit: INT_MIN for a negative
// pulse, 0 for a positive one. Turning the sign bit is what multiplying by
// -1 does to every number.
Float4 FlipSigns(Float4 lanes, Int4 sign_bits) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(lanes) ^ sign_bits); }
Int4 SignBits(Float4 lanes) { return reinterpret_cast<Int4>(lanes) & Int4{INT_MIN, INT_MIN, INT_MIN, INT_MIN}; }
Int4 BroadcastBits(int bits) { return Int4{bits, bits, bits, bits}; }
int SignBit(float value) { return std::bit_cast<int>(value) & INT_MIN; }

// What the search sees of the codebook, by slot: the backward-filtered
// target, the correlations of the impulse response between slots of
// different tracks, doubled (as every energy holds them), and the energies
// of single pulses. A candidate's correlation with the target is the sum of
// its pulses' d, each with its sign; its energy the sum of their diagonal
// terms and of their cross terms, each with the product of the two signs.
struct SearchTerms {
  std::array<float, L> d;
  std::array<std::array<float, L>, L> doubled_phi;
  std::array<float, L> diagonal;
};

struct PhiRow {
  Float4 lanes[kRowLanes];  // in slot order
};

// The row of position i from the row of position i + 1 (below): see
// ComputeSearchTerms. Slot k < 32 follows from slot k + 8 below; slots 32 to
// 38 (residue 4) from slots 1 to 7 (residue 0, one index on), slot 39 from
// nothing.
[[gnu::always_inline]] inline void NextRow(PhiRow& row, float newest, const Float4* reversed_h) {
  const Float4 scale = Broadcast(newest);
  const Float4 residue4_low = MoveOn(row.lanes[0], row.lanes[1]);
  const Float4 residue4_high = MoveOn(row.lanes[1], Float4{});
  #pragma GCC unroll 16
  for (int q = 0; q < kRowLanes - 2; ++q) row.lanes[q] = row.lanes[q + 2] + scale * reversed_h[q];
  row.lanes[kRowLanes - 2] = residue4_low + scale * reversed_h[kRowLanes - 2];
  row.lanes[kRowLanes - 1] = residue4_high + scale * reversed_h[kRowLanes - 1];
}

void ComputeSearchTerms(const float* target, const float* h, SearchTerms& terms) {
  // d = H^T x, the backward-filtered target.
  float backward[L];
  BackwardFilter(target, h, backward);
  // phi[i][j] = sum over m < L - max(i, j) of h[m] h[m + |i - j|] for
  // positions i and j, summed in ascending m. Each row is the row below it
  // shifted by one position plus one more term, h[L - 1 - i] h[L - 1 - j],
  // the last of every sum: so the rows are built from the last upwards.
  // The working rows are in track order, where the position after 5 i + r
  // is slot i of residue r + 1, or slot i + 1 of residue 0 after residue 4
  // (none after the last): every shift is a whole lane or one shuffle.
  float reversed_h[L];
  for (int k = 0; k < L; ++k) {
    const int position = kSlotPositions[k];
    reversed_h[k] = h[L - 1 - position];
    terms.d[k] = backward[position];
  }
  Float4 reversed_lanes[kRowLanes];
  std::memcpy(reversed_lanes, reversed_h, sizeof reversed_lanes);
  PhiRow row{};
  for (int i = L - 1; i >= 0; --i) {
    NextRow(row, h[L - 1 - i], reversed_lanes);
    float* out = terms.doubled_phi[kPositionSlots[i]].data();
    #pragma GCC unroll 16
    for (int q = 0; q < kRowLanes; ++q) Store4(out + kLanes * q, 2.0f * row.lanes[q]);
  }
  // The diagonal's sums, phi[i][i]: the same chain of adds as the rows' own
  // slots.
  float diagonal = 0.0f;
  for (int m = 0; m < L; ++m) {
    diagonal = diagonal + h[m] * h[m];
    terms.diagonal[kPositionSlots[L - 1 - m]] = diagonal;
  }
}

// A candidate, or the first pulses of one: the index and sign bit of the
// pulse on each track, its correlation with the target and its filtered
// energy. The search maximises correlation^2 / energy, which does not
// change when every sign turns: the first pulse of a pair is positive, and
// the four are turned at the end if their correlation is negative.
struct Candidate {
  std::array<int, kPulses> index{};
  std::array<int, kPulses> sign_bit{};
  float correlation = 0.0f;
  float energy = 1.0f;
  bool BeatenBy(float other_correlation, float other_energy) const {
    return other_correlation * other_correlation * energy > correlation * correlation * other_energy;
  }
};

// Signed pulse pairs on tracks a and b, scored by correlation^2 / energy:
// the best pair of each position on track a, and of those the kKept best,
// best first. Equal scores keep the order index on a, sign on b (positive
// first), index on b. A NaN score is never kept; places left empty have
// energy 0.
template <int a, int b, int kKept>
std::array<Candidate, kKept> BestPairs(const SearchTerms& terms) {
  constexpr int kCountA = kTrackPositions[a], kCountB = kTrackPositions[b];
  constexpr int kRowVectors = kCountB / kLanes;
  constexpr int first_a = kTrackStart[a], first_b = kTrackStart[b];
  constexpr int kSigns = 2;
  constexpr int kVectors = kCountA * kSigns * kRowVectors;
  float correlation[kVectors * kLanes], energy[kVectors * kLanes], score[kVectors * kLanes];
  const Float4 tiny = Broadcast(1e-12f);
  for (int ia = 0; ia < kCountA; ++ia) {
    const int ka = first_a + ia;
    const float* row_a = terms.doubled_phi[ka].data() + first_b;
    const Float4 d_a = Broadcast(terms.d[ka]), diagonal_a = Broadcast(terms.diagonal[ka]);
    #pragma GCC unroll 16
    for (int v = 0; v < kRowVectors; ++v) {
      const int kb = first_b + kLanes * v;
      const Float4 d_b = Load4(terms.d.data() + kb);
      const Float4 diagonals = diagonal_a + Load4(terms.diagonal.data() + kb);
      const Float4 cross = Load4(row_a + kLanes * v);
      const Float4 pair_correlation[kSigns] = {d_a + d_b, d_a - d_b};
      const Float4 pair_energy[kSigns] = {diagonals + cross, diagonals - cross};
      for (int sign = 0; sign < kSigns; ++sign) {
        const int at = kLanes * ((ia * kSigns + sign) * kRowVectors + v);
        const Float4 bounded = pair_energy[sign] < tiny ? tiny : pair_energy[sign];
        Store4(correlation + at, pair_correlation[sign]);
        Store4(energy + at, pair_energy[sign]);
        Store4(score + at, pair_correlation[sign] * pair_correlation[sign] / bounded);
      }
    }
  }
  // The best pair of each position on track a (the first of equal scores),
  // then the best kKept of those, best first.
  constexpr int kRowScores = kSigns * kCountB;
  static_assert(kRowScores % kLanes == 0 && kRowScores / kLanes <= 8);
  std::array<float, kKept> kept_scores;
  kept_scores.fill(-1.0f);
  std::array<int, kKept> kept{};
  for (int ia = 0; ia < kCountA; ++ia) {
    const float* row = score + ia * kRowScores;
    Float4 highest = Load4(row);
    for (int v = 1; v < kRowScores / kLanes; ++v) highest = Max(Load4(row + kLanes * v), highest);
    highest = Max(highest, __builtin_shufflevector(highest, highest, 2, 3, 0, 1));
    highest = Max(highest, __builtin_shufflevector(highest, highest, 1, 0, 3, 2));
    const float row_best = highest[0];
    if (!(row_best > kept_scores[kKept - 1])) continue;
    Int4 at_best[kRowScores / kLanes];
    for (int v = 0; v < kRowScores / kLanes; ++v) at_best[v] = Load4(row + kLanes * v) == highest;
    const int pair = ia * kRowScores + std::countr_zero(LaneBits(at_best));
    InsertAmongBest(kept_scores, kept, row_best, pair);
  }
  std::array<Candidate, kKept> pairs{};
  for (int k = 0; k < kKept; ++k) {
    Candidate& candidate = pairs[k];
    if (!(kept_scores[k] >= 0.0f)) {
      candidate.energy = 0.0f;
      continue;
    }
    const int pair = kept[k];
    candidate.index[a] = pair / (kSigns * kCountB);
    candidate.index[b] = pair % kCountB;
    candidate.sign_bit[b] = (pair / kCountB) % kSigns == 0 ? 0 : INT_MIN;
    candidate.correlation = correlation[pair];
    candidate.energy = energy[pair];
  }
  return pairs;
}

// The sign bits that the pulses of a track get beside a pair, and what each
// pulse then adds to the pair's correlation and energy. A pulse joining a
// vector of correlation C and energy E raises C^2 / E most, to first order,
// with the sign of C (d E - C x), x being its cross term with the vector: a
// sign for each position that the pulse of the other new track does not
// change, so every candidate is still one sum.
template <int kTrack>
struct PulsesBeside {
  static constexpr int kVectors = kTrackPositions[kTrack] / kLanes;
  Int4 sign_bits[kVectors];
  Float4 correlation[kVectors];
  Float4 energy[kVectors];

  PulsesBeside(const SearchTerms& terms, const float* row_a, const float* row_b, const Candidate& pair, int b) {
    constexpr int first = kTrackStart[kTrack];
    const Int4 sign_b = BroadcastBits(pair.sign_bit[b]);
    const Int4 sign_of_pair = BroadcastBits(SignBit(pair.correlation));
    const Float4 twice_energy = Broadcast(2.0f * pair.energy), correlation_of_pair = Broadcast(pair.correlation);
    #pragma GCC unroll 16
    for (int v = 0; v < kVectors; ++v) {
      const int k = first + kLanes * v;
      const Float4 cross = Load4(row_a + k) + FlipSigns(Load4(row_b + k), sign_b);  // 2 x
      const Float4 d = Load4(terms.d.data() + k);
      sign_bits[v] = SignBits(twice_energy * d - correlation_of_pair * cross) ^ sign_of_pair;
      correlation[v] = FlipSigns(d, sign_bits[v]);
      energy[v] = Load4(terms.diagonal.data() + k) + FlipSigns(cross, sign_bits[v]);
    }
  }
};

// Completes a signed pair on tracks a and b with every position pair of
// tracks c and d, and updates best with any better result.
template <int a, int b, int c, int d>
void CompletePair(const SearchTerms& terms, const Candidate& pair, Candidate& best) {
  constexpr int kCountC = kTrackPositions[c], kVectorsD = kTrackPositions[d] / kLanes;
  static_assert(kVectorsD <= kGroupVectors);
  constexpr int first_c = kTrackStart[c], first_d = kTrackStart[d];
  const float* row_a = terms.doubled_phi[kTrackStart[a] + pair.index[a]].data();
  const float* row_b = terms.doubled_phi[kTrackStart[b] + pair.index[b]].data();
  const PulsesBeside<c> on_c(terms, row_a, row_b, pair, b);
  const PulsesBeside<d> on_d(terms, row_a, row_b, pair, b);
  float correlation_c[kCountC], energy_c[kCountC];
  int sign_c[kCountC];
  #pragma GCC unroll 16
  for (int v = 0; v < kCountC / kLanes; ++v) {
    Store4(correlation_c + kLanes * v, Broadcast(pair.correlation) + on_c.correlation[v]);
    Store4(energy_c + kLanes * v, Broadcast(pair.energy) + on_c.energy[v]);
    std::memcpy(sign_c + kLanes * v, &on_c.sign_bits[v], sizeof on_c.sign_bits[v]);
  }
  const Float4 zero = Broadcast(0.0f);
  for (int ic = 0; ic < kCountC; ++ic) {
    const float* row_c = terms.doubled_phi[first_c + ic].data() + first_d;
    const Int4 sign_of_c = BroadcastBits(sign_c[ic]);
    // The row's candidates side by side; the best one so far is seldom
    // beaten, and a row where none beats it leaves it as it is. An energy
    // that rounding has left at or below zero never wins.
    Float4 correlation[kVectorsD], energy[kVectorsD];
    const Float4 best_energy = Broadcast(best.energy);
    const Float4 best_square = Broadcast(best.correlation * best.correlation);
    Int4 beats[kGroupVectors] = {}, beaten = {};
    #pragma GCC unroll 16
    for (int v = 0; v < kVectorsD; ++v) {
      correlation[v] = Broadcast(correlation_c[ic]) + on_d.correlation[v];
      energy[v] = (Broadcast(energy_c[ic]) + on_d.energy[v]) +
                  FlipSigns(Load4(row_c + kLanes * v), on_d.sign_bits[v] ^ sign_of_c);
      beats[v] = (correlation[v] * correlation[v] * best_energy > best_square * energy[v]) & (energy[v] > zero);
      beaten |= beats[v];
    }
    if (!AnyLane(beaten)) continue;
    // The first candidate that beats the best so far takes its place; the
    // ones after it are compared with the new best.
    const int first = std::countr_zero(LaneBits(beats));
    for (int id = first; id < kVectorsD * kLanes; ++id) {
      const float candidate_correlation = correlation[id / kLanes][id % kLanes];
      const float candidate_energy = energy[id / kLanes][id % kLanes];
      if (id == first || (candidate_energy > 0.0f && best.BeatenBy(candidate_correlation, candidate_energy))) {
        best.index = pair.index;
        best.sign_bit = pair.sign_bit;
        best.index[c] = ic;
        best.index[d] = id;
        best.sign_bit[c] = sign_c[ic];
        best.sign_bit[d] = on_d.sign_bits[id / kLanes][id % kLanes];
        best.correlation = candidate_correlation;
        best.energy = candidate_energy;
      }
    }
  }
}

// The best signed pairs of tracks a and b, each completed over tracks c and d.
template <int a, int b, int c, int d, int kKept>
void SearchDepthFirst(const SearchTerms& terms, Candidate& best) {
  for (const Candidate& pair : BestPairs<a, b, kKept>(terms)) {
    if (!(pair.energy > 0.0f)) continue;
    CompletePair<a, b, c, d>(terms, pair, best);
  }
}

}  // namespace

FixedChoice SearchFixedCodebook(const float* target, const float* h) {
  SearchTerms terms;
  ComputeSearchTerms(target, h, terms);
  // Depth first: the best few signed pairs of two tracks, each completed by
  // every position pair of the other two; then the same with the roles of
  // the halves swapped.
  Candidate best;
  best.correlation = 0.0f;
  SearchDepthFirst<0, 1, 2, 3, kKeptPairsFirst>(terms, best);
  SearchDepthFirst<2, 3, 0, 1, kKeptPairsSecond>(terms, best);
  const int turn = SignBit(best.correlation);
  FixedChoice choice{EncodePulsePositions(best.index), 0};
  for (int k = 0; k < kPulses; ++k) {
    if ((best.sign_bit[k] ^ turn) == 0) choice.sign_code |= 1u << k;
  }
  return choice;
}

}  // namespace speech_codec
