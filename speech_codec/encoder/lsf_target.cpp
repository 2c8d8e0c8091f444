#include "encoder/lsf_target.h"

#include <cmath>

#include "encoder/lsf_quantisation.h"

namespace speech_codec {

std::array<float, kSubframes> SubframeEmphasis(std::span<const float, kFrameSamples> speech) {
  std::array<float, kSubframes> emphasis;
  for (int s = 0; s < kSubframes; ++s) {
    float energy = 1.0f;
    for (int n = 0; n < kSubframeSamples; ++n) {
      const float sample = speech[s * kSubframeSamples + n];
      energy += sample * sample;
    }
    emphasis[s] = std::sqrt(energy);
  }
  return emphasis;
}

LsfTarget InterpolatedLsfTarget(const std::array<LsfVector, kSubframes>& subframe_lsf,
                                const std::array<float, kSubframes>& emphasis, const LsfVector& previous_coded) {
  // Setting the derivative of the sum to zero: q_i = numerator_i / curvature_i.
  LsfVector numerator{}, curvature{};
  float total_emphasis = 0.0f;
  const auto add_term = [&](const LsfVector& target, float emphasis_s, float weight_of_q, float previous_share) {
    const LsfVector w = LsfWeights(target);
    for (int i = 0; i < kLpcOrder; ++i) {
      const float scale = emphasis_s * w[i] * weight_of_q;
      numerator[i] += scale * (target[i] - previous_share * previous_coded[i]);
      curvature[i] += scale * weight_of_q;
    }
    total_emphasis += emphasis_s;
  };
  for (int s = 0; s < kSubframes; ++s) {
    const float a = (s + 1) / static_cast<float>(kSubframes);
    add_term(subframe_lsf[s], emphasis[s], a, 1.0f - a);
  }
  add_term(subframe_lsf[kSubframes - 1], emphasis[kSubframes - 1], 1.0f, 0.0f);
  LsfTarget out;
  for (int i = 0; i < kLpcOrder; ++i) {
    out.lsf[i] = numerator[i] / curvature[i];
    // Scaled to the size of one vector's LsfWeights, which the quantiser's
    // float sums were made for; the scale does not move the minimum.
    out.weights[i] = curvature[i] / total_emphasis;
  }
  StabiliseLsf(out.lsf, 0.01f);
  return out;
}

}  // namespace speech_codec
