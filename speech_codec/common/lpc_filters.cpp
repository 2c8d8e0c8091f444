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

}  // namespace

namespace {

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

namespace {

// The last ten samples of a response in named locals, r1 the newest, so
// that each new sample reads the one just computed from a register, not
// from memory it has only just been written to.
struct RecentResponse {
  static_assert(kLpcOrder == 10);
  float r1 = 0.0f, r2 = 0.0f, r3 = 0.0f, r4 = 0.0f, r5 = 0.0f, r6 = 0.0f, r7 = 0.0f, r8 = 0.0f, r9 = 0.0f, r10 = 0.0f;

  // start - a1 r1 - ... - a_terms r_terms, newest first, as the next sample.
  float Next(const LpcCoefficients& a, float start, int terms) {
    float sum = start;
    if (terms >= 1) sum -= a[1] * r1;
    if (terms >= 2) sum -= a[2] * r2;
    if (terms >= 3) sum -= a[3] * r3;
    if (terms >= 4) sum -= a[4] * r4;
    if (terms >= 5) sum -= a[5] * r5;
    if (terms >= 6) sum -= a[6] * r6;
    if (terms >= 7) sum -= a[7] * r7;
    if (terms >= 8) sum -= a[8] * r8;
    if (terms >= 9) sum -= a[9] * r9;
    if (terms >= 10) sum -= a[10] * r10;
    r10 = r9;
    r9 = r8;
    r8 = r7;
    r7 = r6;
    r6 = r5;
    r5 = r4;
    r4 = r3;
    r3 = r2;
    r2 = r1;
    r1 = sum;
    return sum;
  }
};

}  // namespace

void ImpulseResponse(const LpcCoefficients& numerator, const LpcCoefficients& denominator,
                     float* response, int length) {
  RecentResponse recent;
  // While the numerator lasts, sample n has n terms; after it, always ten.
  int n = 0;
  for (; n < length && n <= kLpcOrder; ++n) response[n] = recent.Next(denominator, numerator[n], n);
  for (; n < length; ++n) response[n] = recent.Next(denominator, 0.0f, kLpcOrder);
}

}  // namespace speech_codec
