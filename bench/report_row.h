// One line of the report: a codec (or an anchor) at one point of its chain,
// with its figures; figures that do not apply to the row are absent.
#pragma once

#include <optional>
#include <string>

#include "codec.h"
#include "scoring.h"

namespace bench {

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
};

}  // namespace bench
