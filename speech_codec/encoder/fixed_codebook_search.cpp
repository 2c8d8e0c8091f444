#include "encoder/fixed_codebook_search.h"

#include <array>
#include <cmath>

#include "common/algebraic_codebook.h"

namespace speech_codec {

FixedChoice SearchFixedCodebook(const float* target, const float* h) {
  constexpr int L = kSubframeSamples;
  // Backward-filtered target d = H^T x and correlations phi = H^T H.
  std::array<float, L> d{};
  for (int n = 0; n < L; ++n) {
    float sum = 0.0f;
    for (int i = n; i < L; ++i) sum += target[i] * h[i - n];
    d[n] = sum;
  }
  std::array<std::array<float, L>, L> phi{};
  for (int shift = 0; shift < L; ++shift) {
    float sum = 0.0f;
    // phi[i][i + shift] = sum over k of h[k] h[k + shift], k < L - i - shift,
    // accumulated from the end of the subframe backwards.
    for (int i = L - 1 - shift; i >= 0; --i) {
      sum += h[L - 1 - shift - i] * h[L - 1 - i];
      phi[i][i + shift] = sum;
      phi[i + shift][i] = sum;
    }
  }
  // Fix the signs, then fold them into d and phi.
  std::array<float, L> sign{};
  for (int n = 0; n < L; ++n) {
    sign[n] = d[n] >= 0.0f ? 1.0f : -1.0f;
    d[n] = std::fabs(d[n]);
  }
  for (int i = 0; i < L; ++i) {
    for (int j = 0; j < L; ++j) phi[i][j] *= sign[i] * sign[j];
  }
  std::array<int, 16> last_track{};
  for (int j = 0; j < 16; ++j) last_track[j] = PulsePosition(3, j);

  std::array<int, kPulses> best{0, 0, 0, 0};
  float best_numerator = -1.0f, best_denominator = 1.0f;
  for (int i0 = 0; i0 < 8; ++i0) {
    const int p0 = PulsePosition(0, i0);
    const float c0 = d[p0];
    const float e0 = phi[p0][p0];
    for (int i1 = 0; i1 < 8; ++i1) {
      const int p1 = PulsePosition(1, i1);
      const float c1 = c0 + d[p1];
      const float e1 = e0 + phi[p1][p1] + 2.0f * phi[p0][p1];
      std::array<float, 16> cross01;
      for (int j = 0; j < 16; ++j) cross01[j] = phi[p0][last_track[j]] + phi[p1][last_track[j]];
      for (int i2 = 0; i2 < 8; ++i2) {
        const int p2 = PulsePosition(2, i2);
        const float c2 = c1 + d[p2];
        const float e2 = e1 + phi[p2][p2] + 2.0f * (phi[p0][p2] + phi[p1][p2]);
        const auto& row2 = phi[p2];
        for (int j = 0; j < 16; ++j) {
          const int p3 = last_track[j];
          const float c3 = c2 + d[p3];
          const float e3 = e2 + phi[p3][p3] + 2.0f * (cross01[j] + row2[p3]);
          const float numerator = c3 * c3;
          if (numerator * best_denominator > best_numerator * e3) {
            best_numerator = numerator;
            best_denominator = e3;
            best = {i0, i1, i2, j};
          }
        }
      }
    }
  }
  FixedChoice choice{EncodePulsePositions(best), 0};
  for (int k = 0; k < kPulses; ++k) {
    if (sign[PulsePosition(k, best[k])] > 0.0f) choice.sign_code |= 1u << k;
  }
  return choice;
}

}  // namespace speech_codec
