// Checks a wave that Voxpak expanded against the original it compressed:
//   expanded_check <original.wav> <expanded.wav> <min segmental SNR dB>
// The expanded wave must be 22050 Hz 8-bit, 441 bytes for every whole
// 320-byte block of the (at most 80960) original bytes, delayed by the output
// resampler's delay to within 1 ms, and above the SNR threshold against the
// original as the encoder takes it in (through its high-pass). Prints the figures; exit status 1 on failure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "output/resampler.h"
#include "test_signals.h"
#include "tools/quality_measures.h"
#include "tools/wave_input.h"

int main(int argc, char** argv) {
  using namespace speech_codec;
  if (argc != 4) {
    std::fprintf(stderr, "usage: expanded_check <original.wav> <expanded.wav> <min segmental SNR dB>\n");
    return 2;
  }
  const auto original = ReadWave(argv[1]);
  const auto expanded = ReadWave(argv[2]);
  if (!original || original->bits != 16 || !expanded || expanded->bits != 8 || expanded->sample_rate != 22050) {
    std::fprintf(stderr, "expanded_check: %s or %s is not in the expected format\n", argv[1], argv[2]);
    return 1;
  }
  const std::size_t coded_bytes = std::min<std::size_t>(original->pcm16.size() * 2, 80960);
  const std::size_t expected = coded_bytes / 320 * 441;
  const auto back = ExpandedTo8k(expanded->pcm8);
  const auto heard = testing::AsTheEncoderHearsIt(original->pcm16);
  const int delay = BestAlignment(heard, back, 40);
  QualityAccumulator quality;
  quality.Add(heard, back, std::max(delay, 0));
  const auto scores = quality.Finish();
  const double threshold = std::atof(argv[3]);
  std::printf("expanded %zu bytes (expected %zu), delay %.3f ms, segmental SNR %.2f dB (threshold %.1f)\n",
              expanded->pcm8.size(), expected, delay / 8.0, scores.segmental_snr_db, threshold);
  const bool ok = expanded->pcm8.size() == expected && std::abs(delay - kResamplerDelaySamples) <= 8 &&
                  scores.segments > 0 && scores.segmental_snr_db >= threshold;
  return ok ? 0 : 1;
}
