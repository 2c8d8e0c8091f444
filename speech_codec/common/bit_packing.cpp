#include "common/bit_packing.h"

namespace speech_codec {
namespace {

int LagBits(int subframe) { return subframe % 2 == 0 ? kAbsoluteLagBits : kRelativeLagBits; }

// Visits every field in stream order with its width; shared by both
// directions so that they cannot disagree.
template <typename Parameters, typename Visit>
void ForEachField(Parameters& p, Visit&& visit) {
  visit(p.lsf_stage1, kLsfStage1Bits);
  for (auto& split : p.lsf_splits) visit(split, kLsfSplitBits);
  for (int s = 0; s < kSubframes; ++s) {
    visit(p.pitch_lag[s], LagBits(s));
    visit(p.pulse_positions[s], kPulsePositionBits);
    visit(p.pulse_signs[s], kPulseSignBits);
    visit(p.gain[s], kGainBits);
  }
}

}  // namespace

void PackFrame(const FrameParameters& parameters, std::span<std::uint8_t, kFrameBytes> frame) {
  // Whole fields into a bit accumulator, whole bytes out of it: no branch
  // on the value of any bit. It holds fewer than 8 + 16 bits at a time.
  std::uint32_t pending = 0;
  int pending_bits = 0, byte = 0;
  ForEachField(parameters, [&](std::uint16_t value, int bits) {
    pending = (pending << bits) | (value & ((1u << bits) - 1));
    pending_bits += bits;
    while (pending_bits >= 8) {
      pending_bits -= 8;
      frame[byte++] = static_cast<std::uint8_t>(pending >> pending_bits);
    }
    pending &= (1u << pending_bits) - 1;
  });
}

FrameParameters UnpackFrame(std::span<const std::uint8_t, kFrameBytes> frame) {
  FrameParameters parameters;
  int bit_position = 0;
  ForEachField(parameters, [&](std::uint16_t& value, int bits) {
    unsigned field = 0;
    for (int b = 0; b < bits; ++b, ++bit_position) {
      field = (field << 1) | ((frame[bit_position / 8] >> (7 - bit_position % 8)) & 1u);
    }
    value = static_cast<std::uint16_t>(field & ((1u << bits) - 1));
  });
  return parameters;
}

}  // namespace speech_codec
