// The adaptive codebook: the past excitation repeated at the pitch lag,
// interpolated to a third of a sample with a windowed sinc.
#pragma once

namespace speech_codec {

// Writes excitation[0 .. length) from the samples before it, lag_thirds / 3
// samples back; lags shorter than length repeat the vector being built.
// excitation[-kExcitationHistory .. -1] must be valid.
void BuildAdaptiveVector(float* excitation, int lag_thirds, int length);

// Writes delayed[0 .. length) = signal[n - lag_thirds / 3], interpolated as
// above, from a signal that is known throughout (nothing repeats).
// signal[-(lag_thirds / 3 + kLagInterpolationHalfTaps) .. length) must be valid.
void DelayByLag(const float* signal, int lag_thirds, int length, float* delayed);

}  // namespace speech_codec
