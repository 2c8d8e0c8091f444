#include "common/gain_prediction.h"

#include <algorithm>

#include "common/portable_math.h"

namespace speech_codec {
namespace {
// Moving-average weights of the past correction factors, newest first.
constexpr std::array<float, 4> kPredictionWeights{0.68f, 0.58f, 0.34f, 0.19f};
// A factor of 0 (silence) is remembered as this many dB.
constexpr float kSilentFactorDb = -20.0f;
// Bounds on the predicted gain, so that no frame can blow up the synthesis.
constexpr float kMaxPredictedDb = 80.0f;
}  // namespace

float GainPredictor::PredictCodeGain(const GainQuantiserTables& tables, float code_energy) const {
  float predicted_db = tables.mean_energy_db;
  for (int i = 0; i < 4; ++i) predicted_db += kPredictionWeights[i] * past_factor_db_[i];
  const float code_db = static_cast<float>(
      PortablePowerToDb(std::max(code_energy, 1e-6f) / static_cast<float>(kSubframeSamples)));
  const float gain_db = std::clamp(predicted_db - code_db, -40.0f, kMaxPredictedDb);
  return static_cast<float>(PortableDbToAmplitude(gain_db));
}

void GainPredictor::Update(float code_gain_factor) {
  for (int i = 3; i > 0; --i) past_factor_db_[i] = past_factor_db_[i - 1];
  past_factor_db_[0] = code_gain_factor > 0.0f
                           ? std::max(static_cast<float>(2.0 * PortablePowerToDb(code_gain_factor)),
                                      kSilentFactorDb)
                           : kSilentFactorDb;
}

DecodedGains DecodeGains(const GainQuantiserTables& tables, unsigned code, float predicted_code_gain) {
  code %= kGainCodebookSize;
  return {tables.pitch_gain[code], tables.code_gain_factor[code] * predicted_code_gain};
}

}  // namespace speech_codec
