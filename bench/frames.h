// Cutting a signal into equal frames, and telling the frames that carry
// speech from the pauses.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace bench {

struct FrameLayout {
  std::size_t length;  // samples in a frame
  std::size_t hop;     // samples from one frame's start to the next

  // Whole frames only; a partial frame at the end is not counted.
  std::size_t CountFor(std::size_t samples) const {
    return samples < length ? 0 : (samples - length) / hop + 1;
  }
};

// 20 ms frames at 8000 Hz, back to back (segmental SNR) and overlapping by
// half (spectral measures).
inline constexpr FrameLayout kSnrFrames{160, 160};
inline constexpr FrameLayout kSpectralFrames{160, 80};

// A frame is active when its energy is no more than 40 dB below that of the
// file's loudest frame (and not zero): leading and trailing silence and
// quiet pauses are left out of the measures that would otherwise be ruled
// by them.
std::vector<bool> ActiveFrames(std::span<const double> signal, FrameLayout layout);

// Mean power per sample over the active frames (0 when there is none).
double ActiveSpeechPower(std::span<const double> signal, FrameLayout layout);

}  // namespace bench
