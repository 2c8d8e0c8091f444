// The filters built on an LPC polynomial A(z) = 1 + a1 z^-1 + ... + a10 z^-10:
// the all-pole synthesis filter 1/A(z), the all-zero analysis filter A(z) and
// bandwidth expansion A(z/gamma). Filter memories hold the last kLpcOrder
// samples, oldest first.
#pragma once

#include <array>

#include "common/codec_layout.h"

namespace speech_codec {

using LpcCoefficients = std::array<float, kLpcOrder + 1>;  // [0] is 1
using FilterMemory = std::array<float, kLpcOrder>;

// out[i] = a[i] * gamma^i.
LpcCoefficients BandwidthExpand(const LpcCoefficients& a, float gamma);

// 1/A(z) over length samples; output may alias input. With a limit, every
// output sample is clamped to +-limit before it feeds back, which keeps a
// corrupt frame's synthesis bounded.
void SynthesisFilter(const LpcCoefficients& a, const float* input, float* output, int length,
                     FilterMemory& memory, bool update_memory, float limit = 0.0f);

// One run of a synthesis filter without a limit, for SynthesisFilterPair.
struct SynthesisRun {
  const LpcCoefficients& a;
  const float* input;
  float* output;
  FilterMemory& memory;
  bool update_memory;
};

// Two runs of length samples that do not depend on one another, computed
// sample by sample side by side, so that the chains from one output to the
// next overlap; each output has the bits SynthesisFilter gives it alone.
void SynthesisFilterPair(const SynthesisRun& first, const SynthesisRun& second, int length);

// A(z) over length samples; output must not alias input.
void AnalysisFilter(const LpcCoefficients& a, const float* input, float* output, int length,
                    FilterMemory& memory, bool update_memory);

}  // namespace speech_codec
