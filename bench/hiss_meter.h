// The level of a 22050 Hz output above 4.5 kHz, where narrowband speech has
// nothing and only the 8-bit stage's noise (and any imaging) lives: its
// mean power over the whole corpus, pauses included (512-sample Hann frames
// every 256 samples), in dB relative to the active speech level of the input.
// A meter may start its band higher, to see the top of the band alone.
#pragma once

#include <span>

namespace bench {

inline constexpr double kHissBandStartHz = 4500.0;
// From here up both listener models are deaf, and a listener is not.
inline constexpr double kTopBandStartHz = 8000.0;

class HissMeter {
 public:
  explicit HissMeter(double band_start_hz = kHissBandStartHz) : band_start_hz_(band_start_hz) {}

  // output: one file at 22050 Hz; speech: the same file's input at 8000 Hz;
  // both on the 16-bit scale.
  void Add(std::span<const double> output, std::span<const double> speech);

  // dB; very low when there is no hiss at all.
  double LevelDb() const;

 private:
  double band_start_hz_;
  double hiss_energy_ = 0.0;
  double hiss_frames_ = 0.0;
  double speech_energy_ = 0.0;
  double speech_samples_ = 0.0;
};

}  // namespace bench
