#include "encoder/fixed_codebook_search.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "common/algebraic_codebook.h"
#include "common/float_lanes.h"
#include "encoder/pitch_search.h"

namespace speech_codec {
namespace {

constexpr int L = kSubframeSamples;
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

// Lane by lane, the bits of whichever of a and b that taken, which holds
// one of the two in every lane, does not.
Float4 OtherOf(Float4 a, Float4 b, Float4 taken) {
  return reinterpret_cast<Float4>(reinterpret_cast<Int4>(a) ^ reinterpret_cast<Int4>(b) ^ reinterpret_cast<Int4>(taken));
}

// The three highest values in each lane of a stream of vectors, highest
// first, with repeats; -inf while a lane has seen fewer. NaN lanes pass
// through without a trace: a NaN carry keeps every place as it is and stays
// the carry.
struct HighestThree {
  Float4 first, second, third;
  explicit HighestThree(Float4 below) : first(below), second(below), third(below) {}
  // Each place keeps the higher of itself and what comes down to it, and
  // passes the other on: the one of the two that the maximum did not take,
  // found by XOR. A minimum would share the maximum's comparison and turn
  // both into selects.
  void Take(Float4 value) {
    const Float4 raised = Max(value, first);
    const Float4 carry = OtherOf(value, first, raised);
    first = raised;
    const Float4 raised_second = Max(carry, second);
    const Float4 next_carry = OtherOf(carry, second, raised_second);
    second = raised_second;
    third = Max(next_carry, third);
  }
  void Take(const HighestThree& other) {
    Take(other.first);
    Take(other.second);
    Take(other.third);
  }
  // The same values with the lanes reordered.
  template <int... kOrder>
  HighestThree Shuffled() const {
    HighestThree shuffled = *this;
    shuffled.first = __builtin_shufflevector(first, first, kOrder...);
    shuffled.second = __builtin_shufflevector(second, second, kOrder...);
    shuffled.third = __builtin_shufflevector(third, third, kOrder...);
    return shuffled;
  }
};

// The comparisons whose lanes are gathered into one 16-bit group of bits.
constexpr int kGroupVectors = 4;

// Turning a float's sign bit is what multiplying it by -1 does to every
// number, and the search compares no NaN in a way its sign could change.
Float4 FlipSigns(Float4 lanes, Int4 sign_bits) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(lanes) ^ sign_bits); }

// The search sees the codebook through these: the backward-filtered target
// and the correlations of the impulse response, both with the pre-selected
// signs folded in, so that every candidate's correlation is a plain sum.
struct SearchTerms {
  std::array<float, L> d;  // by slot
  // By slot and slot. A row holds only the columns of the tracks the
  // search pairs its track with; the blocks of track 0 with track 1 and of
  // track 2 with track 3, only ever read doubled, hold the doubled values.
  std::array<std::array<float, L>, L> phi;
  std::array<float, L> diagonal;  // phi[k][k]
  std::array<bool, L> positive;   // by position: the sign a pulse there gets
};

// The row vectors (groups of four slots) of phi that the search reads in a
// row of the given track, and whether it reads them doubled.
enum class Stored { kNo, kPlain, kDoubled };
constexpr Stored StoredVector(int track, int vector) {
  const int column_track = vector < 6 ? vector / 2 : 3;
  switch (track) {
    case 0:
      return column_track == 0 ? Stored::kNo : column_track == 1 ? Stored::kDoubled : Stored::kPlain;
    case 1:
      return column_track >= 2 ? Stored::kPlain : Stored::kNo;
    case 2:
      return column_track == 2 ? Stored::kNo : column_track == 3 ? Stored::kDoubled : Stored::kPlain;
    default:
      return column_track <= 1 ? Stored::kPlain : Stored::kNo;
  }
}

struct PhiRow {
  Float4 lanes[kRowLanes];  // unsigned sums, in slot order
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

template <int kTrack>
[[gnu::always_inline]] inline void StoreRow(const PhiRow& row, int row_sign, const Int4* slot_signs, float* out) {
  const Int4 row_signs = {row_sign, row_sign, row_sign, row_sign};
  #pragma GCC unroll 16
  for (int q = 0; q < kRowLanes; ++q) {
    const Stored stored = StoredVector(kTrack, q);
    if (stored == Stored::kNo) continue;
    Float4 lanes = FlipSigns(row.lanes[q], row_signs ^ slot_signs[q]);
    if (stored == Stored::kDoubled) lanes = 2.0f * lanes;
    Store4(out + kLanes * q, lanes);
  }
}

void ComputeSearchTerms(const float* target, const float* h, SearchTerms& terms) {
  // d = H^T x, the backward-filtered target; its sign at each position is
  // the sign a pulse there gets.
  float backward[L];
  BackwardFilter(target, h, backward);
  int sign_bit[L];
  for (int n = 0; n < L; ++n) {
    terms.positive[n] = backward[n] >= 0.0f;
    sign_bit[n] = terms.positive[n] ? 0 : INT_MIN;
  }
  // phi[i][j] = sum over m < L - max(i, j) of h[m] h[m + |i - j|] for
  // positions i and j, summed in ascending m. Each row is the row below it
  // shifted by one position plus one more term, h[L - 1 - i] h[L - 1 - j],
  // the last of every sum: so the rows are built from the last upwards.
  // The working rows are in track order, where the position after 5 i + r
  // is slot i of residue r + 1, or slot i + 1 of residue 0 after residue 4
  // (none after the last): every shift is a whole lane or one shuffle.
  float reversed_h[L];
  int slot_sign_bit[L];
  for (int k = 0; k < L; ++k) {
    const int position = kSlotPositions[k];
    reversed_h[k] = h[L - 1 - position];
    slot_sign_bit[k] = sign_bit[position];
    terms.d[k] = std::fabs(backward[position]);
  }
  Float4 reversed_lanes[kRowLanes];
  Int4 slot_signs[kRowLanes];
  std::memcpy(reversed_lanes, reversed_h, sizeof reversed_lanes);
  std::memcpy(slot_signs, slot_sign_bit, sizeof slot_signs);
  PhiRow row{};
  // Positions 5 g + 4 down to 5 g, whose residues give their tracks.
  for (int g = kPerResidue - 1; g >= 0; --g) {
    const int first = kResidues * g;
    auto step = [&]<int kResidue>() {
      constexpr int kTrack = kResidue < 3 ? kResidue : 3;
      const int i = first + kResidue;
      NextRow(row, h[L - 1 - i], reversed_lanes);
      StoreRow<kTrack>(row, sign_bit[i], slot_signs, terms.phi[kResidue * kPerResidue + g].data());
    };
    step.template operator()<4>();
    step.template operator()<3>();
    step.template operator()<2>();
    step.template operator()<1>();
    step.template operator()<0>();
  }
  // The diagonal's sums, phi[i][i] whatever the sign: the same chain of
  // adds as the rows' own slots.
  float diagonal = 0.0f;
  for (int m = 0; m < L; ++m) {
    diagonal = diagonal + h[m] * h[m];
    terms.diagonal[kPositionSlots[L - 1 - m]] = diagonal;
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

// The kKeptPairs best pulse pairs on tracks a and b, best first, ranked by
// correlation^2 / energy, the earlier (a major, b minor) of equal scores
// first; a pair is kept only if its score beats -1, which every score but
// NaN does. Unfilled places have correlation -1.
template <int a, int b>
std::array<Candidate, kKeptPairs> BestPairs(const SearchTerms& terms) {
  constexpr int kCountA = kTrackPositions[a], kCountB = kTrackPositions[b];
  constexpr int kRowVectors = kCountB / kLanes;
  constexpr int kVectors = kCountA * kRowVectors;
  static_assert(kVectors * kLanes % 64 == 0);
  constexpr int first_a = kTrackStart[a], first_b = kTrackStart[b];
  // Every pair's score side by side, in the order the pairs are ranked.
  float correlation[kVectors * kLanes], energy[kVectors * kLanes];
  Float4 score[kVectors];
  const Float4 tiny = Broadcast(1e-12f);
  for (int ia = 0; ia < kCountA; ++ia) {
    const int ka = first_a + ia;
    const float* row_a = terms.phi[ka].data() + first_b;  // doubled
    const Float4 d_a = Broadcast(terms.d[ka]), diagonal_a = Broadcast(terms.diagonal[ka]);
    #pragma GCC unroll 16
    for (int v = 0; v < kRowVectors; ++v) {
      const int kb = first_b + kLanes * v;
      const Float4 pair_correlation = d_a + Load4(terms.d.data() + kb);
      const Float4 pair_energy = diagonal_a + Load4(terms.diagonal.data() + kb) + Load4(row_a + kLanes * v);
      const Float4 bounded = pair_energy < tiny ? tiny : pair_energy;
      const int slot = ia * kRowVectors + v;
      Store4(correlation + kLanes * slot, pair_correlation);
      Store4(energy + kLanes * slot, pair_energy);
      score[slot] = pair_correlation * pair_correlation / bounded;
    }
  }
  // The kept pairs are the first three in the order of falling score, the
  // earlier of equal scores first, NaN never: every pair above the third
  // highest score, then the first pairs at that score. The three highest
  // scores come from two interleaved streams of lanes, merged, then merged
  // across lanes.
  const Float4 below = Broadcast(-std::numeric_limits<float>::infinity());
  HighestThree highest(below), odd(below);
  for (int v = 0; v < kVectors; v += 2) {
    highest.Take(score[v]);
    odd.Take(score[v + 1]);
  }
  highest.Take(odd);
  highest.Take(highest.Shuffled<2, 3, 0, 1>());
  highest.Take(highest.Shuffled<1, 0, 3, 2>());
  const float third = highest.third[0];
  int ties_wanted = kKeptPairs - (highest.first[0] > third) - (highest.second[0] > third);
  // The pairs at or above the third score, in order, as bits.
  constexpr int kWords = kVectors * kLanes / 64;
  std::uint64_t at_least_third[kWords];
  const Float4 threshold = Broadcast(third);
  for (int w = 0; w < kWords; ++w) {
    std::uint64_t bits = 0;
    #pragma GCC unroll 16
    for (int group = 0; group < 4; ++group) {
      const Float4* lanes = score + 16 * w + kGroupVectors * group;
      const Int4 at_least[kGroupVectors] = {lanes[0] >= threshold, lanes[1] >= threshold, lanes[2] >= threshold,
                                            lanes[3] >= threshold};
      bits |= std::uint64_t{LaneBits(at_least)} << (16 * group);
    }
    at_least_third[w] = bits;
  }
  auto score_of = [&](int pair) { return score[pair / kLanes][pair % kLanes]; };
  int picked[kKeptPairs] = {}, count = 0;
  for (int w = 0; w < kWords && count < kKeptPairs; ++w) {
    for (std::uint64_t bits = at_least_third[w]; bits != 0 && count < kKeptPairs; bits &= bits - 1) {
      const int pair = 64 * w + std::countr_zero(bits);
      if (score_of(pair) > third) {
        picked[count++] = pair;
      } else if (ties_wanted > 0) {
        --ties_wanted;
        picked[count++] = pair;
      }
    }
  }
  // Picked in order; now by falling score, the earlier of equals first:
  // three exchanges that swap only for a strictly higher score, with the
  // places left empty scored below every pick.
  float picked_score[kKeptPairs];
  for (int k = 0; k < kKeptPairs; ++k) picked_score[k] = k < count ? score_of(picked[k]) : below[0];
  auto exchange = [&](int first, int second) {
    const bool swap = picked_score[second] > picked_score[first];
    const int first_pair = picked[first], second_pair = picked[second];
    const float first_score = picked_score[first], second_score = picked_score[second];
    picked[first] = swap ? second_pair : first_pair;
    picked[second] = swap ? first_pair : second_pair;
    picked_score[first] = swap ? second_score : first_score;
    picked_score[second] = swap ? first_score : second_score;
  };
  static_assert(kKeptPairs == 3);
  exchange(0, 1);
  exchange(1, 2);
  exchange(0, 1);
  std::array<Candidate, kKeptPairs> kept{};
  for (auto& candidate : kept) candidate.correlation = -1.0f;
  for (int k = 0; k < count; ++k) {
    const int pair = picked[k];
    kept[k].index[a] = pair / kCountB;
    kept[k].index[b] = pair % kCountB;
    kept[k].correlation = correlation[pair];
    kept[k].energy = energy[pair];
  }
  return kept;
}

// Completes a pair on tracks a and b with every pulse pair of tracks c and
// d, and updates best with any better result.
template <int a, int b, int c, int d>
void CompletePair(const SearchTerms& terms, const Candidate& pair, Candidate& best) {
  constexpr int kCountC = kTrackPositions[c], kVectorsD = kTrackPositions[d] / kLanes;
  static_assert(kVectorsD <= kGroupVectors);
  constexpr int first_c = kTrackStart[c], first_d = kTrackStart[d];
  const float* row_a = terms.phi[kTrackStart[a] + pair.index[a]].data();
  const float* row_b = terms.phi[kTrackStart[b] + pair.index[b]].data();
  Float4 d_d[kVectorsD], cross_d[kVectorsD];
  #pragma GCC unroll 16
  for (int v = 0; v < kVectorsD; ++v) {
    const int kd = first_d + kLanes * v;
    d_d[v] = Load4(terms.d.data() + kd);
    cross_d[v] = Load4(terms.diagonal.data() + kd) + 2.0f * (Load4(row_a + kd) + Load4(row_b + kd));
  }
  float correlation_c[kCountC], energy_c[kCountC];
  #pragma GCC unroll 16
  for (int v = 0; v < kCountC / kLanes; ++v) {
    const int kc = first_c + kLanes * v;
    Store4(correlation_c + kLanes * v, Broadcast(pair.correlation) + Load4(terms.d.data() + kc));
    Store4(energy_c + kLanes * v, Broadcast(pair.energy) + Load4(terms.diagonal.data() + kc) +
                                      2.0f * (Load4(row_a + kc) + Load4(row_b + kc)));
  }
  for (int ic = 0; ic < kCountC; ++ic) {
    const float* row_c = terms.phi[first_c + ic].data() + first_d;  // doubled
    // The row's candidates side by side; the best one so far is seldom
    // beaten, and a row where none beats it leaves it as it is.
    Float4 correlation[kVectorsD], energy[kVectorsD];
    const Float4 best_energy = Broadcast(best.energy);
    const Float4 best_square = Broadcast(best.correlation * best.correlation);
    Int4 beats[kGroupVectors] = {}, beaten = {};
    #pragma GCC unroll 16
    for (int v = 0; v < kVectorsD; ++v) {
      correlation[v] = Broadcast(correlation_c[ic]) + d_d[v];
      energy[v] = Broadcast(energy_c[ic]) + cross_d[v] + Load4(row_c + kLanes * v);
      beats[v] = correlation[v] * correlation[v] * best_energy > best_square * energy[v];
      beaten |= beats[v];
    }
    if (!AnyLane(beaten)) continue;
    // The first candidate that beats the best so far takes its place; the
    // ones after it are compared with the new best.
    const int first = std::countr_zero(LaneBits(beats));
    for (int id = first; id < kVectorsD * kLanes; ++id) {
      const float candidate_correlation = correlation[id / kLanes][id % kLanes];
      const float candidate_energy = energy[id / kLanes][id % kLanes];
      if (id == first || best.BeatenBy(candidate_correlation, candidate_energy)) {
        best.index = pair.index;
        best.index[c] = ic;
        best.index[d] = id;
        best.correlation = candidate_correlation;
        best.energy = candidate_energy;
      }
    }
  }
}

// The best pairs of tracks a and b, each completed over tracks c and d.
template <int a, int b, int c, int d>
void SearchDepthFirst(const SearchTerms& terms, Candidate& best) {
  for (const Candidate& pair : BestPairs<a, b>(terms)) {
    if (pair.correlation < 0.0f) continue;
    CompletePair<a, b, c, d>(terms, pair, best);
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
  Candidate best;
  best.correlation = 0.0f;
  SearchDepthFirst<0, 1, 2, 3>(terms, best);
  SearchDepthFirst<2, 3, 0, 1>(terms, best);
  FixedChoice choice{EncodePulsePositions(best.index), 0};
  for (int k = 0; k < kPulses; ++k) {
    if (terms.positive[PulsePosition(k, best.index[k])]) choice.sign_code |= 1u << k;
  }
  return choice;
}

}  // namespace speech_codec
