#include "common/lpc_filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/float_lanes.h"

namespace speech_codec {

LpcCoefficients BandwidthExpand(const LpcCoefficients& a, float gamma) {
  LpcCoefficients out;
  float factor = 1.0f;
  for (int i = 0; i <= kLpcOrder; ++i) {
    out[i] = a[i] * factor;
    factor *= gamma;
  }
  return out;
}

namespace {

// The synthesis filter's output is (input - older) - a1 y1, where older is
// 0 + a10 y10 + ... + a2 y2, added oldest output first. Each output is added
// to the older sums of the samples that follow it as soon as it is known,
// so that every sum is complete when its sample comes, instead of nine adds
// in a row waiting for the outputs just before. older belongs to the next
// sample; lane i of near and far to the sample i + 1 and i + 5 places after
// it, last to the one 9 places after.
struct OlderSums {
  static_assert(kLpcOrder == 10);
  float older = 0.0f;
  Float4 near{}, far{};
  float last = 0.0f;

  // output: of the sample whose sum was older.
  void Add(const LpcCoefficients& a, float output) {
    const Float4 near_a = {a[2], a[3], a[4], a[5]}, far_a = {a[6], a[7], a[8], a[9]};
    older = near[0];
    near = MoveOn(near, far) + near_a * output;
    far = MoveOn(far, Float4{last}) + far_a * output;
    last = 0.0f + a[10] * output;
  }
};

void KeepLastOutputs(const float* output, int length, FilterMemory& memory) {
  if (length >= kLpcOrder) {
    std::copy(output + length - kLpcOrder, output + length, memory.begin());
  } else {
    std::copy(memory.begin() + length, memory.end(), memory.begin());
    std::copy(output, output + length, memory.end() - length);
  }
}

OlderSums SumsAfter(const LpcCoefficients& a, const FilterMemory& memory) {
  OlderSums sums;
  for (float past : memory) sums.Add(a, past);
  return sums;
}

}  // namespace

void SynthesisFilter(const LpcCoefficients& a, const float* input, float* output, int length,
                     FilterMemory& memory, bool update_memory, float limit) {
  OlderSums sums = SumsAfter(a, memory);
  float y1 = memory[kLpcOrder - 1];
  for (int n = 0; n < length; ++n) {
    float sum = (input[n] - sums.older) - a[1] * y1;
    // A test that almost never passes, rather than a clamp on every sample,
    // keeps the limit off the path from one output to the next.
    if (limit > 0.0f && !(std::abs(sum) <= limit)) sum = std::clamp(sum, -limit, limit);
    sums.Add(a, sum);
    y1 = sum;
    output[n] = sum;
  }
  if (update_memory) KeepLastOutputs(output, length, memory);
}

void SynthesisFilterPair(const SynthesisRun& first, const SynthesisRun& second, int length) {
  OlderSums sums1 = SumsAfter(first.a, first.memory), sums2 = SumsAfter(second.a, second.memory);
  float y1 = first.memory[kLpcOrder - 1], z1 = second.memory[kLpcOrder - 1];
  for (int n = 0; n < length; ++n) {
    const float y = (first.input[n] - sums1.older) - first.a[1] * y1;
    const float z = (second.input[n] - sums2.older) - second.a[1] * z1;
    sums1.Add(first.a, y);
    sums2.Add(second.a, z);
    y1 = y;
    z1 = z;
    first.output[n] = y;
    second.output[n] = z;
  }
  if (first.update_memory) KeepLastOutputs(first.output, length, first.memory);
  if (second.update_memory) KeepLastOutputs(second.output, length, second.memory);
}

void AnalysisFilter(const LpcCoefficients& a, const float* input, float* output, int length,
                    FilterMemory& memory, bool update_memory) {
  // The past input and this input in one buffer, so that the inner loop
  // reads without a test.
  float stack_buffer[kLpcOrder + kFrameSamples];
  std::vector<float> heap_buffer;
  float* buffer = stack_buffer;
  if (length > kFrameSamples) {
    heap_buffer.resize(kLpcOrder + length);
    buffer = heap_buffer.data();
  }
  std::copy(memory.begin(), memory.end(), buffer);
  std::copy(input, input + length, buffer + kLpcOrder);
  for (int n = 0; n < length; ++n) {
    const float* current = buffer + kLpcOrder + n;
    float sum = current[0];
    for (int k = 1; k <= kLpcOrder; ++k) sum += a[k] * current[-k];
    output[n] = sum;
  }
  if (update_memory) {
    if (length >= kLpcOrder) {
      std::copy(input + length - kLpcOrder, input + length, memory.begin());
    } else {
      std::copy(memory.begin() + length, memory.end(), memory.begin());
      std::copy(input, input + length, memory.end() - length);
    }
  }
}

}  // namespace speech_codec
