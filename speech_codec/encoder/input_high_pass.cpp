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
  for (float& sample : samples) {
    const float input = sample;
    float output = kB0 * (input - 2.0f * input1_ + input2_) - kA1 * output1_ - kA2 * output2_;
    if (output > -kNegligible && output < kNegligible) output = 0.0f;
    input2_ = input1_;
    input1_ = input;
    output2_ = output1_;
    output1_ = output;
    sample = output;
  }
}

}  // namespace speech_codec
