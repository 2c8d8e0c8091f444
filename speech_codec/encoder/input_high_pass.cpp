#include "encoder/input_high_pass.h"

namespace speech_codec {
namespace {

// The bilinear transform of the analogue Butterworth high-pass at 100 Hz for
// 8000 Hz: with K = tan(pi 100 / 8000), b0 = 1 / (1 + sqrt(2) K + K^2), the
// numerator b0 (1, -2, 1) and the denominator 1 + a1 z^-1 + a2 z^-2 with
// a1 = 2 (K^2 - 1) b0 and a2 = (1 - sqrt(2) K + K^2) b0.
constexpr float kB0 = 0.945976856f;
constexpr float kA1 = -1.88903308f;
constexpr float kA2 = 0.894874345f;

// Far below one step of a 16-bit sample: an output this small is the tail of
// the filter's ringing, flushed to zero so that a pause of digital silence
// reaches the encoder as silence and no denormal is ever computed.
constexpr float kNegligible = 1e-6f;

}  // namespace

void InputHighPass::Process(std::span<float> samples) {
  // The state in locals: written through this, it would have to go to memory
  // and back at every sample, since the samples could alias it.
  float input1 = input1_, input2 = input2_, output1 = output1_, output2 = output2_;
  for (float& sample : samples) {
    const float input = sample;
    float output = kB0 * (input - 2.0f * input1 + input2) - kA1 * output1 - kA2 * output2;
    if (output > -kNegligible && output < kNegligible) output = 0.0f;
    input2 = input1;
    input1 = input;
    output2 = output1;
    output1 = output;
    sample = output;
  }
  input1_ = input1;
  input2_ = input2;
  output1_ = output1;
  output2_ = output2;
}

}  // namespace speech_codec
