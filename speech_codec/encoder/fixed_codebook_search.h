// Fixed codebook search: the four pulse positions that best match the
// target left after the adaptive codebook, found depth first (the best pulse
// pairs of two tracks, each completed over the other two tracks), with each
// pulse's sign fixed beforehand by the sign of the backward-filtered target
// at its position.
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
