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
  // Next() after Add(h, error), the same sum worked out alone.
  float AfterNext(const Float4 (&h)[3], float error) const { return near[1] + h[0][0] * error; }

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

// The nearest 8-bit level (-128 to 127) of wanted, and its error.
struct Rounding {
  float level, error;
};

// A level out of the range, or not a number: clipped to the range.
Rounding RoundClipping(float wanted) {
  if (!(wanted == wanted)) wanted = 0.0f;
  wanted = std::clamp(wanted, -200.0f, 200.0f);
  const float level = std::clamp(RoundToInteger(wanted), -128.0f, 127.0f);
  // After clipping the error can be large; bounding it keeps the feedback,
  // a finite sum of past errors, bounded too.
  return {level, std::clamp(level - wanted, -1.0f, 1.0f)};
}

inline Rounding RoundToLevel(float wanted) {
  // Almost every sample: one well-predicted test keeps the clamps off the
  // path from one error to the next.
  if (std::abs(wanted) < kUnclampedBound) {
    const float level = RoundToInteger(wanted);
    return {level, level - wanted};
  }
  return RoundClipping(wanted);
}

// The last kShapingOrder errors, newest at recent[newest], in a ring.
struct RecentErrors {
  float recent[kShapingOrder];
  int newest = kShapingOrder - 1;

  explicit RecentErrors(const std::array<float, kShapingOrder>& past) {
    for (int k = 0; k < kShapingOrder; ++k) recent[kShapingOrder - 1 - k] = past[k];
  }
  void Add(float error) {
    newest = newest + 1 == kShapingOrder ? 0 : newest + 1;
    recent[newest] = error;
  }
  void Clear() { std::fill(recent, recent + kShapingOrder, 0.0f); }
  // Newest first.
  void CopyTo(std::array<float, kShapingOrder>& past) const {
    for (int k = 0; k < kShapingOrder; ++k) past[k] = recent[(newest - k + kShapingOrder) % kShapingOrder];
  }
};

std::uint8_t ToByte(float level) { return static_cast<std::uint8_t>(static_cast<int>(level) + 128); }

}  // namespace

void NoiseShapingQuantiser::Process(std::span<const float> samples, const ShapingFilter& filter,
                                    std::span<std::uint8_t> output) {
  // An all-zero filter feeds back nothing: its sums stay exactly +0 (each
  // adds 0 * error to +0), so every sample rounds on its own, with no chain
  // from one sample to the next.
  if (std::ranges::all_of(filter, [](float h) { return h == 0.0f; })) {
    RoundPlainly(samples, output);
  } else {
    RoundShaped(samples, filter, output);
  }
}

void NoiseShapingQuantiser::RoundPlainly(std::span<const float> samples, std::span<std::uint8_t> output) {
  RecentErrors errors(past_errors_);
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      errors.Clear();
      continue;
    }
    const Rounding rounding = RoundToLevel(value * kStepsPerUnit + 0.0f);
    errors.Add(rounding.error);
    output[n] = ToByte(rounding.level);
  }
  errors.CopyTo(past_errors_);
}

void NoiseShapingQuantiser::RoundShaped(std::span<const float> samples, const ShapingFilter& filter,
                                        std::span<std::uint8_t> output) {
  Float4 h[3];
  for (int k = 0; k < kShapingOrder; ++k) h[k / 4][k % 4] = filter[k];
  FeedbackSums sums = FeedbackSums::After(h, past_errors_);
  // The sums after a silent past, worked out at the first silent sample.
  std::optional<FeedbackSums> after_silence;
  RecentErrors errors(past_errors_);
  float next = sums.Next();
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const float value = samples[n];
    if (value == 0.0f) {
      output[n] = 128;
      if (!after_silence) after_silence = FeedbackSums::After(h, {});
      sums = *after_silence;
      next = sums.Next();
      errors.Clear();
      continue;
    }
    const Rounding rounding = RoundToLevel(value * kStepsPerUnit + next);
    // The next sample's sum, which Add also puts in place, worked out alone
    // first: so the path from one error to the next is not delayed by
    // spreading the error over the lanes.
    next = sums.AfterNext(h, rounding.error);
    sums.Add(h, rounding.error);
    errors.Add(rounding.error);
    output[n] = ToByte(rounding.level);
  }
  errors.CopyTo(past_errors_);
}

}  // namespace speech_codec
