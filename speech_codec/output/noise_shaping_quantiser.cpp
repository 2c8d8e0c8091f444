#include "output/noise_shaping_quantiser.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/float_lanes.h"
#include "common/portable_math.h"

namespace speech_codec {
namespace {

constexpr float kStepsPerUnit = 1.0f / 256.0f;  // one 8-bit step is 256 on the 16-bit scale
// Inside this bound the clamps below cannot act: the level rounds to within
// the 8-bit range and its error is at most half a step.
constexpr float kUnclampedBound = 126.0f;

// The feedback of a sample is 0 + h_12 e_12 + ... + h_1 e_1, added oldest
// error first. Each error is added to the sums of the twelve samples that
// follow it as soon as it is known, so that every sum is complete when its
// sample comes, its last add just done, instead of twelve adds in a row
// waiting for the sample before. Lane i of near, middle and far holds the
// sum of the sample i + 1, i + 5 and i + 9 places ahead.
struct FeedbackSums {
  Float4 near{}, middle{}, far{};

  float Next() const { return near[0]; }

  // error: of the sample whose sum was Next(); every sum moves one place on.
  void Add(const Float4 (&h)[3], float error) {
    static_assert(kShapingOrder == 12);
    const Float4 zero{};
    near = MoveOn(near, middle) + h[0] * error;
    middle = MoveOn(middle, far) + h[1] * error;
    far = MoveOn(far, zero) + h[2] * error;
  }

  // The sums after the errors e, newest first.
  static FeedbackSums After(const Float4 (&h)[3], const std::array<float, kShapingOrder>& e) {
    FeedbackSums sums;
    for (int k = kShapingOrder - 1; k >= 0; --k) sums.Add(h, e[k]);
    return sums;
  }
};

}  // namespace

void NoiseShapingQuantiser::Process(std::span<const float> samples, const ShapingFilter& filter,
                                    std::span<std::uint8_t> output) {
  constexpr int K = kShapingOrder;
  Float4 h[3];
  for (int k = 0; k < K; ++k) h[k / 4][k % 4] = filter[k];
  FeedbackSums sums = FeedbackSums::After(h, past_errors_);
  // The sums after a silent past, worked out at the first silent sample.
  std::optional<FeedbackSums> after_silence;
  // The errors of the run, newest at recent[newest], for the next run.
  float recent[K];
  for (int k = 0; k < K; ++k) recent[K - 1 - k] = past_errors_[k];
  int newest = K - 1;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      if (!after_silence) after_silence = FeedbackSums::After(h, {});
      sums = *after_silence;
      std::fill(recent, recent + K, 0.0f);
      continue;
    }
    float wanted = value * kStepsPerUnit + sums.Next();
    float level, error;
    if (std::abs(wanted) < kUnclampedBound) {
      // Almost every sample: one well-predicted test keeps the clamps off
      // the path from one error to the next.
      level = RoundToInteger(wanted);
      error = level - wanted;
    } else {
      if (!(wanted == wanted)) wanted = 0.0f;
      wanted = std::clamp(wanted, -200.0f, 200.0f);
      level = std::clamp(RoundToInteger(wanted), -128.0f, 127.0f);
      // After clipping the error can be large; bounding it keeps the
      // feedback, a finite sum of past errors, bounded too.
      error = std::clamp(level - wanted, -1.0f, 1.0f);
    }
    sums.Add(h, error);
    newest = newest + 1 == K ? 0 : newest + 1;
    recent[newest] = error;
    output[n] = static_cast<std::uint8_t>(static_cast<int>(level) + 128);
  }
  for (int k = 0; k < K; ++k) past_errors_[k] = recent[(newest - k + K) % K];
}

}  // namespace speech_codec
