// Pitch search: an open-loop estimate per half frame on the weighted speech,
// then a closed-loop search of the adaptive codebook around it, to a third of
// a sample, that matches the filtered past excitation to the target.
#pragma once

namespace speech_codec {

// Open-loop lag (whole samples) of length samples (at most kFrameSamples) at
// speech[0 ..), with speech[-kMaxPitchLag ..) valid. Favours short lags over their multiples.
int OpenLoopPitch(const float* weighted_speech, int length);

struct AdaptiveChoice {
  int lag_thirds;
  float gain;  // unquantised, in [0, 1.2]
};

// Returns the lag in [first, last] (thirds) whose vector, filtered by
// impulse_response, best matches target: the best whole lag, refined to the
// thirds either side of it. excitation points at the
// subframe start with its history before it; on return excitation[0 .. 40)
// holds the chosen lag's vector and filtered[0 .. 40) its filtered version.
AdaptiveChoice SearchAdaptiveCodebook(float* excitation, const float* target, const float* impulse_response,
                                      int first_lag_thirds, int last_lag_thirds, float* filtered);

// The closed-loop search of a subframe whose lag has an absolute code (the
// first of each pair): within kClosedLoopReach whole samples of the open-loop lag,
// and when that gives the shortest lag, also around its double, which
// repeats the same period from one period further back. The relative code
// of the next subframe cannot return to the shortest lag, so a voice held
// there drifts from it in the subframe after; from the double it can stay.
// Arguments as SearchAdaptiveCodebook's.
AdaptiveChoice SearchAroundOpenLoopLag(float* excitation, const float* target, const float* impulse_response,
                                       int open_loop_lag, float* filtered);

// Whole samples either side of the open-loop lag that the closed loop searches.
inline constexpr int kClosedLoopReach = 3;

// backward[n] = sum over m >= n of target[m] h[m - n] (40 samples each): the
// target filtered backwards, whose dot product with a vector is the
// target's correlation with that vector filtered by h, without filtering it.
void BackwardFilter(const float* target, const float* h, float* backward);

// y = x * h over one subframe (zero initial state).
void ConvolveSubframe(const float* x, const float* h, float* y);

}  // namespace speech_codec
