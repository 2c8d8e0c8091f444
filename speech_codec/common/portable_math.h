// Elementary functions built from the four basic operations only, so that
// every build (x86-64 and 32-bit Windows with SSE2) computes the very same
// bits; the C libraries' own versions differ in their last bits.
#pragma once

#include <span>

namespace speech_codec {

inline constexpr double kPi = 3.14159265358979323846;

double PortableCosine(double radians);
double PortableSine(double radians);
// PortableCosine of each angle, into cosines (as many): the same bits,
// computed side by side.
void PortableCosines(std::span<const double> radians, std::span<double> cosines);
// Inverse cosine for x in [-1, 1] (clamped), in [0, pi]. A guess of the
// angle near the result saves most of the iterations.
double PortableArcCosine(double x);
double PortableArcCosine(double x, double guess_radians);
// PortableArcCosine(x[i], guesses[i]) of each, into angles (as many): the
// same bits, computed side by side.
void PortableArcCosines(std::span<const double> x, std::span<const double> guesses, std::span<double> angles);
// Base-2 logarithm of x > 0 (x <= 0 gives -1000).
double PortableLog2(double x);
double PortableExp2(double x);
inline double PortableDbToAmplitude(double db) { return PortableExp2(db * (1.0 / 6.020599913279624)); }
inline double PortablePowerToDb(double power) { return 3.010299956639812 * PortableLog2(power); }

// Rounds to the nearest integer, ties to even, as lrint does, for
// |value| < 2^22: adding 1.5 * 2^23 leaves no fraction bits, so the add
// itself rounds, without a call.
inline float RoundToInteger(float value) {
  constexpr float kShift = 12582912.0f;
  return (value + kShift) - kShift;
}

// Saturating conversion to a 16-bit sample; NaN gives 0.
short SaturateToSample(float value);
// The same for each of values, into samples (as many).
void SaturateToSamples(std::span<const float> values, std::span<short> samples);

}  // namespace speech_codec
