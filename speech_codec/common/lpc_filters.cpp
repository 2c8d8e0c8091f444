#include "common/lpc_filters.h"

#include <algorithm>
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
  float stack_buffer[kLpcOrder + kFrameSamples];
  std::vector<float> heap_buffer;
  float* buffer = stack_buffer;
  if (length > kFrameSamples) {
    heap_buffer.resize(kLpcOrder + length);
    buffer = heap_buffer.data();
  }
  std::copy(memory.begin(), memory.end(), buffer);
  for (int n = 0; n < length; ++n) {
    // The older outputs first, the one just computed last: then only one
    // product and one subtraction wait for it, not the whole sum.
    const float* past = buffer + kLpcOrder + n;
    float older = 0.0f;
    for (int k = kLpcOrder; k >= 2; --k) older += a[k] * past[-k];
    float sum = (input[n] - older) - a[1] * past[-1];
    if (limit > 0.0f) sum = std::clamp(sum, -limit, limit);
    buffer[kLpcOrder + n] = sum;
    output[n] = sum;
  }
  if (update_memory) std::copy(buffer + length, buffer + length + kLpcOrder, memory.begin());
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
