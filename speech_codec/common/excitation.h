// The excitation history that the adaptive codebook reads, the same on both
// sides: the past kExcitationHistory samples followed by the current frame.
#pragma once

#include <algorithm>
#include <array>

#include "common/codec_layout.h"

namespace speech_codec {

// Excitation samples are held within this bound, so that no sequence of
// frames, however corrupt, can make the recursion overflow.
inline constexpr float kExcitationLimit = 65536.0f;

// The sharpening of the fixed codebook follows the previous adaptive gain
// within these bounds.
inline float SharpeningFromPitchGain(float pitch_gain) { return std::clamp(pitch_gain, 0.2f, 0.8f); }

class ExcitationHistory {
 public:
  float* Subframe(int subframe) { return buffer_.data() + kExcitationHistory + subframe * kSubframeSamples; }
  // Moves the frame just coded into the history.
  void EndFrame() {
    std::copy(buffer_.end() - kExcitationHistory, buffer_.end(), buffer_.begin());
  }

 private:
  std::array<float, kExcitationHistory + kFrameSamples> buffer_{};
};

// u = gp v + gc c, limited; written over v.
inline void CombineExcitation(float* adaptive_in_out, const float* fixed, float pitch_gain, float code_gain) {
  for (int n = 0; n < kSubframeSamples; ++n) {
    adaptive_in_out[n] = std::clamp(pitch_gain * adaptive_in_out[n] + code_gain * fixed[n], -kExcitationLimit,
                                    kExcitationLimit);
  }
}

}  // namespace speech_codec
