// One line of the report: a codec (or an anchor) at one point of its chain,
// with its figures; figures that do not apply to the row are absent.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "codec.h"
#include "noise_to_mask.h"
#include "scoring.h"

namespace bench {

// The recording levels at which the noise-to-mask ratio is measured: the
// corpus as it is, and scaled down.
inline constexpr std::array<double, 4> kInputLevelsDb{0.0, -10.0, -20.0, -30.0};

// The noise of one row at one input level.
struct LevelNoise {
  NoiseToMask nmr;
  std::optional<double> hiss_db;      // a 22050 Hz output's, above kHissBandStartHz
  std::optional<double> top_hiss_db;  // and above kTopBandStartHz
};

struct VoiceFigures {
  std::string voice;
  Scores scores;
  NoiseToMask nmr;                // at the input's own level
  std::vector<LevelNoise> levels;  // at each of kInputLevelsDb, in that order
};

struct ReportRow {
  std::string codec;  // the codec's name, the same on all of its rows
  std::string label;
  RowRole role;
  Scores scores;
  std::optional<double> bit_rate_kbps;
  std::optional<double> delay_ms;
  std::optional<double> hiss_db;
  std::optional<double> encode_ms_per_second;
  std::optional<double> decode_ms_per_second;
  // At each of kInputLevelsDb, in that order.
  std::vector<NoiseToMask> nmr;
  std::vector<VoiceFigures> by_voice;  // in name order
};

}  // namespace bench
