/*
 * Converts track indices to and from the packed position code, and builds the fixed vector by
 * clearing it, placing the pulses and adding pitch echoes.
 */
#include "common/algebraic_codebook.h"

#include <algorithm>

namespace speech_codec {

int PulsePosition(int track, int index) {
  if (track < 3) return track + 5 * (index & 7);
  index &= 15;
  // Index 10 on track 3 gives 4 + 5 * 2 = 14.
  return index < 8 ? 3 + 5 * index : 4 + 5 * (index - 8);
}

std::array<int, kPulses> DecodePulsePositions(unsigned code) {
  return {PulsePosition(0, code & 7), PulsePosition(1, (code >> 3) & 7), PulsePosition(2, (code >> 6) & 7),
          PulsePosition(3, (code >> 9) & 15)};
}

// Indices are not masked, so one beyond its track's range spills into the next field.
unsigned EncodePulsePositions(const std::array<int, kPulses>& track_indices) {
  return static_cast<unsigned>(track_indices[0] | track_indices[1] << 3 | track_indices[2] << 6 |
                               track_indices[3] << 9);
}

void SharpenForPitch(float* response, int pitch_lag, float sharpening) {
  // Ascending order lets echoes echo: at lag 15, a pulse at 3 adds sharpening at 18 and its square
  // at 33.
  for (int n = pitch_lag; n < kSubframeSamples; ++n) response[n] += sharpening * response[n - pitch_lag];
}

void BuildFixedVector(unsigned position_code, unsigned sign_code, int pitch_lag, float sharpening,
                      float* vector) {
  std::fill(vector, vector + kSubframeSamples, 0.0f);
  const auto positions = DecodePulsePositions(position_code);
  for (int k = 0; k < kPulses; ++k) vector[positions[k]] += ((sign_code >> k) & 1) ? 1.0f : -1.0f;
  SharpenForPitch(vector, pitch_lag, sharpening);
}

}  // namespace speech_codec
