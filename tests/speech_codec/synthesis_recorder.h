// An encoder observer that keeps the encoder's local synthesis, subframe
// after subframe.
#pragma once

#include <span>
#include <vector>

#include "encoder/encoder_core.h"

namespace speech_codec {

class SynthesisRecorder final : public EncoderObserver {
 public:
  void OnSubframeSynthesis(std::span<const float, kSubframeSamples> synthesis) override {
    samples.insert(samples.end(), synthesis.begin(), synthesis.end());
  }
  std::vector<float> samples;
};

}  // namespace speech_codec
