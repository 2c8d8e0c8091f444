// The algebraic fixed codebook: four signed unit pulses in a 40-sample
// subframe, one per track. Tracks 0 to 2 hold the positions t, t+5, ..., t+35
// (8 each); track 3 holds 3, 8, ..., 38 and 4, 9, ..., 39 (16). The 13-bit
// position code is p0 | p1 << 3 | p2 << 6 | p3 << 9; sign bit k set means
// pulse k is positive.
#pragma once

#include <array>

#include "common/codec_layout.h"

namespace speech_codec {

inline constexpr int kPulses = 4;
inline constexpr int kTrackPositions[kPulses] = {8, 8, 8, 16};

int PulsePosition(int track, int index);
std::array<int, kPulses> DecodePulsePositions(unsigned code);
unsigned EncodePulsePositions(const std::array<int, kPulses>& track_indices);

// Builds the fixed codebook vector and sharpens it for short pitch lags:
// c(n) += sharpening * c(n - lag) when lag < 40.
void BuildFixedVector(unsigned position_code, unsigned sign_code, int pitch_lag, float sharpening,
                      float* vector /* out, kSubframeSamples */);

// Applies the same sharpening to an impulse response (in/out, length 40).
void SharpenForPitch(float* response, int pitch_lag, float sharpening);

}  // namespace speech_codec
