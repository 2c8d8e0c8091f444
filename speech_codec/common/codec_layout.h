// The frame layout shared by encoder and decoder: 20 ms frames of 160
// samples at 8000 Hz, four 5 ms subframes, a tenth-order LPC filter and the
// ranges of the pitch lag. Every bit of the 160-bit frame is accounted for in
// kFrameBits below.
#pragma once

#include "common/float_determinism.h"
#include "speech_codec.h"

namespace speech_codec {

inline constexpr int kLpcOrder = 10;
inline constexpr int kSubframes = 4;
inline constexpr int kSubframeSamples = kFrameSamples / kSubframes;  // 40

// Pitch lags are held in thirds of a sample. Subframes 0 and 2 code an
// absolute lag (fractional up to kFractionalLagLimit, whole samples above),
// subframes 1 and 3 a lag relative to the subframe before.
inline constexpr int kMinPitchLag = 20;
inline constexpr int kMaxPitchLag = 145;
inline constexpr int kFractionalLagLimit = 85;
inline constexpr int kLagResolution = 3;

// Interpolation of the past excitation at a fractional lag reaches this many
// samples to either side.
inline constexpr int kLagInterpolationHalfTaps = 4;
// Past excitation that the adaptive codebook needs.
inline constexpr int kExcitationHistory = kMaxPitchLag + kLagInterpolationHalfTaps + 1;

// Bits of one frame.
inline constexpr int kLsfStage1Bits = 10;
inline constexpr int kLsfSplitBits = 7;  // each of the four split vectors
inline constexpr int kLsfSplits = 4;     // stage 2 low/high, stage 3 low/high
inline constexpr int kAbsoluteLagBits = 8;
inline constexpr int kRelativeLagBits = 5;
inline constexpr int kPulsePositionBits = 13;
inline constexpr int kPulseSignBits = 4;
inline constexpr int kGainBits = 7;
inline constexpr int kFrameBits =
    kLsfStage1Bits + kLsfSplits * kLsfSplitBits + 2 * (kAbsoluteLagBits + kRelativeLagBits) +
    kSubframes * (kPulsePositionBits + kPulseSignBits + kGainBits);
static_assert(kFrameBits == kFrameBytes * 8, "the frame's fields fill exactly 20 bytes");

inline constexpr int kLsfStage1Size = 1 << kLsfStage1Bits;
inline constexpr int kLsfSplitSize = 1 << kLsfSplitBits;
inline constexpr int kGainCodebookSize = 1 << kGainBits;
// Stage 2 and stage 3 are split after this many coefficients.
inline constexpr int kLsfLowSplit = 5;

}  // namespace speech_codec
