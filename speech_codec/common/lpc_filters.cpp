#include "common/lpc_filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void SynthesisFilter(const LpcCoefficients& a, const float* input, float* output, int length,
                     FilterMemory& memory, bool update_memory, float limit) {
  // The last ten outputs in named locals, y1 the newest, so that the
  // compiler keeps them in registers instead of reading back what it has
  // just stored.
  static_assert(kLpcOrder == 10);
  float y1 = memory[9], y2 = memory[8], y3 = memory[7], y4 = memory[6], y5 = memory[5];
  float y6 = memory[4], y7 = memory[3], y8 = memory[2], y9 = memory[1], y10 = memory[0];
  for (int n = 0; n < length; ++n) {
    // The older outputs first, the one just computed last: then only one
    // product and one subtraction wait for it, not the whole sum.
    float older = 0.0f;
    older += a[10] * y10;
    older += a[9] * y9;
    older += a[8] * y8;
    older += a[7] * y7;
    older += a[6] * y6;
    older += a[5] * y5;
    older += a[4] * y4;
    older += a[3] * y3;
    older += a[2] * y2;
    float sum = (input[n] - older) - a[1] * y1;
    // A test that almost never passes, rather than a clamp on every sample,
    // keeps the limit off the path from one output to the next.
    if (limit > 0.0f && !(std::abs(sum) <= limit)) sum = std::clamp(sum, -limit, limit);
    y10 = y9;
    y9 = y8;
    y8 = y7;
    y7 = y6;
    y6 = y5;
    y5 = y4;
    y4 = y3;
    y3 = y2;
    y2 = y1;
    y1 = sum;
    output[n] = sum;
  }
  if (update_memory) memory = {y10, y9, y8, y7, y6, y5, y4, y3, y2, y1};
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

void ImpulseResponse(const LpcCoefficients& numerator, const LpcCoefficients& denominator,
                     float* response, int length) {
  for (int n = 0; n < length; ++n) {
    float sum = n <= kLpcOrder ? numerator[n] : 0.0f;
    for (int k = 1; k <= kLpcOrder && k <= n; ++k) sum -= denominator[k] * response[n - k];
    response[n] = sum;
  }
}

}  // namespace speech_codec
