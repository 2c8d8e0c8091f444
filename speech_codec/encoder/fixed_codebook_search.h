// Fixed codebook search: the four signed pulses that best match the target
// left after the adaptive codebook, found depth first: the best signed pulse
// pairs of two tracks, each completed over every position pair of the other
// two tracks, each new pulse signed for the pair it joins.
#pragma once

namespace speech_codec {

struct FixedChoice {
  unsigned position_code;
  unsigned sign_code;
};

// target: 40 samples; impulse_response: 40 samples, already sharpened for
// the pitch lag.
FixedChoice SearchFixedCodebook(const float* target, const float* impulse_response);

}  // namespace speech_codec
