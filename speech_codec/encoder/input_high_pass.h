// The encoder's input high-pass: a second-order Butterworth section at
// 100 Hz. Below it a recording holds rumble, hum and DC more than speech;
// left in, they pull the short-term predictor's fit towards the bottom of
// the band and away from the formants, and the gains spend bits on them.
#pragma once

#include <span>

namespace speech_codec {

class InputHighPass {
 public:
  // Filters the samples in place, carrying the state from call to call.
  void Process(std::span<float> samples);

 private:
  float input1_ = 0.0f, input2_ = 0.0f, output1_ = 0.0f, output2_ = 0.0f;
};

}  // namespace speech_codec
