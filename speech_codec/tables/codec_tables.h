// The quantiser tables that training gives (the rest of the codebook
// structure is fixed in code). The encoder and the decoder take them by
// reference, so that the training tool can run the codec with tables it is
// still refining; the shipped ones are in trained_tables.cpp.
#pragma once

#include <array>

#include "common/codec_layout.h"

namespace speech_codec {

using LsfSplitVector = std::array<float, kLsfLowSplit>;
static_assert(kLpcOrder == 2 * kLsfLowSplit, "both split halves have the same length");

// LSFs (radians) are coded as a residual after subtracting the mean and a
// first-order moving-average prediction from the previous frame's coded
// residual, by a 10-dimension first stage and two split-vector stages.
struct LsfQuantiserTables {
  std::array<float, kLpcOrder> mean;
  std::array<float, kLpcOrder> prediction;
  std::array<std::array<float, kLpcOrder>, kLsfStage1Size> stage1;
  std::array<LsfSplitVector, kLsfSplitSize> stage2_low, stage2_high;
  std::array<LsfSplitVector, kLsfSplitSize> stage3_low, stage3_high;
};

// Gains are coded as pairs of the adaptive codebook gain and a correction
// factor on the fixed codebook gain predicted from the past (in dB, with a
// fixed moving-average predictor around a trained mean energy). Entry 0 is
// (0, 0): silence is coded as silence.
struct GainQuantiserTables {
  float mean_energy_db;
  std::array<float, kGainCodebookSize> pitch_gain;
  std::array<float, kGainCodebookSize> code_gain_factor;
};

struct CodecTables {
  const LsfQuantiserTables& lsf;
  const GainQuantiserTables& gain;
};

// The tables that the library ships.
const CodecTables& TrainedTables();

}  // namespace speech_codec
